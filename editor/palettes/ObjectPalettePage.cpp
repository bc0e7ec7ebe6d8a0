/*
 * Shows the 100 positions of one object palette page as a scrolling grid of picture, lock and
 * title widgets, and turns mouse, wheel and menu input into actions on the selected position.
 * Mouse events on a cell's parts arrive through the event filter, those on the page itself through
 * the OnLButton and OnMouseMove handlers, and both end in the same few methods. m_nSelect is what
 * the paste, rename, delete and protect commands act on, so a cell is selected before its command
 * runs. Commands that alter a cell change the record and its files first, then redraw the cell and
 * select it again.
 */
#include "editor/palettes/ObjectPalettePage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/InputBoxes.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/MainFrame.h"
#include "editor/palettes/PaletteGrid.h"
#include "editor/palettes/PalettePageParts.h"
#include "editor/view/CptDrawView.h"
#include "platform/WinPath.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Menu.h"

namespace {

constexpr UINT kObjectPageScrollId = 7301;
// The bases lie exactly OBJPALETTE_CELL_MAX apart, so an ID gives both the part and the position:
// 3105 is the lock of position 5. More than 100 cells would make the ranges overlap.
constexpr int kObjImageBase = 3000, kObjLockBase = 3100, kObjTitleBase = 3200;
// COLORREF holds blue in the high byte and red in the low one: 0x00B46E32 is red 0x32, green 0x6E,
// blue 0xB4.
constexpr COLORREF kObjCellBack = 0x003C3C3C, kObjSelectedBack = 0x00B46E32, kObjSelectFrame = 0x00FFBF00;
constexpr UINT kObjProtectPicture = 21471, kObjPageLockPicture = 21472;
constexpr UINT kObjPaletteMenu = 159;

bool IsPosition(int nPos) { return nPos >= 0 && nPos < OBJPALETTE_CELL_MAX; }

const CMainFrame* PageMainFrame()
{
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    return pApp != nullptr ? pApp->GetMainFrame() : nullptr;
}

} // namespace

CObjectPalettePage::CObjectPalettePage(QWidget* pParent)
    : CDialogEx(271, CSize(200, 150), u"Meiryo UI", 9, pParent), m_sbScroll(nullptr, SBS_VERT)
{
}

CObjectPalettePage::~CObjectPalettePage()
{
    if (m_bDrag) releaseMouse();
}

BOOL CObjectPalettePage::OnInitDialog()
{
    // A page that has a parent but still carries window flags would float as a top-level window;
    // plain widget flags embed it in the parent.
    if (parentWidget() != nullptr && isWindow()) setWindowFlags(Qt::Widget);
    CDialogEx::OnInitDialog();
    // The scroll bar and the cell parts are members that only borrow the page as Qt parent. They
    // are destroyed before the QWidget base, and so leave its child list before it would delete
    // its children.
    m_sbScroll.setParent(this);
    m_sbScroll.SetDlgCtrlID(int(kObjectPageScrollId));
    m_sbScroll.SetNotifyHandler([this](CWnd*, UINT nCode) { OnScroll(nCode); });
    m_sbScroll.show();
    for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) {
        // Frames first, so that the picture, lock and title stay above.
        for (CCptDrawButton* pFrame : {&m_btSelect[i], &m_btFrame[i]}) {
            pFrame->setParent(this);
            pFrame->ModifyStyle(0x0F, BS_GROUPBOX);
            // The frames cover the cell's area but take no clicks; these reach whatever lies
            // beneath, a part or the page itself.
            pFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_btSelect[i].m_crGroupFrame = kObjSelectFrame;
        m_btFrame[i].show();
        m_btSelect[i].hide();
        m_stImage[i].setParent(this);
        m_stImage[i].SetDlgCtrlID(kObjImageBase + i);
        m_stImage[i].SetBackground(kObjCellBack);
        for (CCptDrawStatic* pStatic : {&m_stLock[i], &m_stTitle[i]}) {
            pStatic->setParent(this);
            pStatic->ModifyStyle(SS_TYPEMASK, SS_CENTER | SS_CENTERIMAGE | SS_NOTIFY);
            pStatic->m_crBack = kObjCellBack;
            pStatic->m_nDrawFrame = 1;
        }
        m_stLock[i].SetDlgCtrlID(kObjLockBase + i);
        m_stTitle[i].SetDlgCtrlID(kObjTitleBase + i);
        for (QWidget* pPart : {static_cast<QWidget*>(&m_stImage[i]), static_cast<QWidget*>(&m_stLock[i]),
                               static_cast<QWidget*>(&m_stTitle[i])}) {
            pPart->setFont(font());
            // The page sees the part's events before the part does, and can consume them in
            // eventFilter.
            pPart->installEventFilter(this);
            pPart->show();
        }
    }
    // UpdateScroll and UpdateCell return at once while this is false, which also covers a resize
    // that comes before the parts are set up. The layout runs before the cells are filled because
    // UpdateCell asks for each thumbnail at the current size of its image widget.
    m_bCreated = true;
    UpdateScroll();
    for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) UpdateCell(i);
    return TRUE;
}

// Accepts any position, -1 included, since PosToCell answers -1 outside the range. Callers can
// therefore pass m_nSelect unchecked, and a true result also proves that m_pData is set and the
// cell number is valid.
bool CObjectPalettePage::IsFilled(int nPos) const
{
    if (m_pData == nullptr) return false;
    const int nCell = m_pData->PosToCell(nPos);
    return nCell >= 0 && m_pData->m_nCellKind[nCell] != 0;
}

void CObjectPalettePage::Changed() const
{
    if (m_fnChanged) m_fnChanged();
}

// Finds the position from the control ID: 3205 gives 5 with base 3200. Other widgets, such as the
// scroll bar with ID 7301, give -1 and leave *pnBase untouched.
int CObjectPalettePage::PartOf(QObject* pWidget, int* pnBase) const
{
    const auto* pWnd = dynamic_cast<const CWnd*>(pWidget);
    if (pWnd == nullptr) return -1;
    const int nID = pWnd->GetDlgCtrlID();
    for (int nBase : {kObjImageBase, kObjLockBase, kObjTitleBase}) {
        if (nID >= nBase && nID < nBase + OBJPALETTE_CELL_MAX) {
            if (pnBase != nullptr) *pnBase = nBase;
            return nID - nBase;
        }
    }
    return -1;
}

bool CObjectPalettePage::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    int nBase = 0;
    const int nPos = PartOf(pWatched, &nBase);
    if (nPos < 0) return CDialogEx::eventFilter(pWatched, pEvent);
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: break;
    default: return CDialogEx::eventFilter(pWatched, pEvent);
    }
    const auto* pMouse = static_cast<const QMouseEvent*>(pEvent);
    // The event's own position is relative to the part, while the page's handlers expect page
    // coordinates, so the point is taken by way of the screen.
    const QPoint pt = mapFromGlobal(pMouse->globalPosition().toPoint());
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
        if (pMouse->button() != Qt::LeftButton) return false;
        Press(nPos);
        return true;
    case QEvent::MouseMove:
        if (!m_bDrag) return false;
        OnMouseMove(0, CPoint(pt.x(), pt.y()));
        return true;
    case QEvent::MouseButtonDblClick:
        if (pMouse->button() != Qt::LeftButton) return false;
        DoubleClick(nPos, nBase);
        return true;
    // Only a release can get here, as the first switch lets just four types through. A left
    // release ends a drag; a right release selects the cell and opens its menu.
    default:
        if (pMouse->button() == Qt::LeftButton && m_bDrag) {
            OnLButtonUp(0, CPoint(pt.x(), pt.y()));
            return true;
        }
        if (pMouse->button() != Qt::RightButton) return false;
        SelectCell(nPos);
        setFocus();
        if (IsPosition(m_nSelect)) OpenCellMenu(pMouse->globalPosition().toPoint());
        return true;
    }
}

// A position of -1 clears the selection. A drag starts only on a filled cell of a loaded page; the
// grab then keeps moves and the release coming to the page when the pointer is over the canvas.
void CObjectPalettePage::Press(int nPos)
{
    SelectCell(nPos);
    m_sbScroll.setFocus();
    if (IsPosition(m_nSelect) && IsLoaded() && IsFilled(m_nSelect)) {
        m_bDrag = 1;
        grabMouse();
    }
}

// Qt sends the double click in place of the second press, and the first click's release has
// already ended its drag, so none is open here.
void CObjectPalettePage::DoubleClick(int nPos, int nBase)
{
    SelectCell(nPos);
    if (nBase == kObjImageBase) PasteCell();
    else if (nBase == kObjLockBase) ToggleCellProtect();
    else RenameCell();
}

void CObjectPalettePage::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    const QPoint pt = mapToGlobal(QPoint(point.x, point.y));
    // CellFromPoint takes screen coordinates. A press beside every frame gives -1, which
    // deselects.
    Press(CellFromPoint(CPoint(pt.x(), pt.y())));
}

void CObjectPalettePage::OnMouseMove(UINT nFlags, CPoint point)
{
    (void)nFlags;
    if (!m_bDrag) return;
    const QPoint pt = mapToGlobal(QPoint(point.x, point.y));
    CPoint ptCanvas;
    // The cursor uses the same test as Drop, so it shows a hand exactly where a release would be
    // accepted.
    setCursor(GetCanvasDropPoint(CPoint(pt.x(), pt.y()), ptCanvas) ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

void CObjectPalettePage::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    if (!m_bDrag) return;
    const QPoint pt = mapToGlobal(QPoint(point.x, point.y));
    // The drag state and the mouse grab are gone before the document starts its work. m_nSelect is
    // left alone, because CopyToCaption still reads it.
    CancelDrag();
    Drop(CPoint(pt.x(), pt.y()));
}

void CObjectPalettePage::CancelDrag()
{
    if (!m_bDrag) return;
    m_bDrag = 0;
    releaseMouse();
    unsetCursor();
    update();
}

void CObjectPalettePage::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    (void)nFlags;
    const QPoint ptScreen = mapToGlobal(QPoint(point.x, point.y));
    const int nPos = CellFromPoint(CPoint(ptScreen.x(), ptScreen.y()));
    SelectCell(nPos);
    if (!IsPosition(nPos)) return;
    const QPoint pt(point.x, point.y);
    // Part geometry is in page coordinates, so the original point is compared, not the screen one.
    // A double click on the cell's frame outside the three parts only selects.
    if (m_stImage[nPos].geometry().contains(pt)) PasteCell();
    else if (m_stLock[nPos].geometry().contains(pt)) ToggleCellProtect();
    else if (m_stTitle[nPos].geometry().contains(pt)) RenameCell();
}

void CObjectPalettePage::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // The right button's menu opens on its release over a cell.
    if (pEvent->reason() != QContextMenuEvent::Keyboard) return CDialogEx::contextMenuEvent(pEvent);
    pEvent->accept();
    if (IsPosition(m_nSelect)) OpenCellMenu(KwContextMenuPoint(*this, *pEvent));
}

void CObjectPalettePage::OpenCellMenu(QPoint pt)
{
    CMenu menu;
    if (!menu.LoadMenu(kObjPaletteMenu)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr) return;
    // Its commands go through the main window, which routes them to the pane.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x(), pt.y(), AfxGetMainWnd());
}

BOOL CObjectPalettePage::OnMouseWheel(UINT nFlags, short zDelta, CPoint point)
{
    (void)nFlags, (void)point;
    OnWheel(zDelta);
    return TRUE;
}

// A positive delta moves towards the first row: 240 gives 2 rows up, -120 one row down. The
// position is read back after setting it, so nothing is laid out again when the bar did not move.
void CObjectPalettePage::OnWheel(short zDelta)
{
    // Each message on its own: a step smaller than a notch scrolls nothing.
    const int nRows = zDelta / 120;
    if (nRows == 0) return;
    const int nOld = m_sbScroll.GetScrollPos();
    m_sbScroll.SetScrollPos(nOld - nRows);
    if (m_sbScroll.GetScrollPos() != nOld) UpdateScroll();
}

void CObjectPalettePage::OnScroll(UINT nCode)
{
    PalettePageScroll(m_sbScroll, nCode);
    UpdateScroll();
}

void CObjectPalettePage::OnPaint() { PaintPalettePage(this); }

void CObjectPalettePage::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    UpdateScroll();
}

BOOL CObjectPalettePage::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape never close the page; the editor's shortcuts work
    // while it has the focus.
    return PalettePageKey(pMsg);
}

void CObjectPalettePage::UpdateScroll()
{
    if (!m_bCreated) return;
    const CPaletteGrid g;
    // The result is the first visible row, and m_nColumns must be at least 1 for the division
    // below. With 4 columns and t = 1, position 6 lands in column 2 at y = 0, while position 1
    // gets y = -PitchY, above the page.
    const int t = LayoutPaletteGrid(m_sbScroll, g, width(), height(), OBJPALETTE_CELL_MAX, m_nColumns, m_nRows);
    for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) {
        const int x = g.PitchX() * (i % m_nColumns);
        const int y = (i / m_nColumns - t) * g.PitchY();
        PlacePaletteCell(g, x, y, m_btSelect[i], m_btFrame[i], m_stImage[i], m_stLock[i], m_stTitle[i]);
    }
    update();
    m_sbScroll.update();
}

// Does not check nPos; callers must pass 0 to 99.
void CObjectPalettePage::SetCellBackground(int nPos, COLORREF crBack)
{
    m_stImage[nPos].SetBackground(crBack);
    m_stLock[nPos].m_crBack = crBack;
    m_stTitle[nPos].m_crBack = crBack;
    m_stImage[nPos].Invalidate();
    m_stLock[nPos].Invalidate();
    m_stTitle[nPos].Invalidate();
}

// Redraws one position from the record. It also resets the background and hides the selection
// frame without changing m_nSelect, so a caller that wants the cell to look selected must call
// SelectCell afterwards.
void CObjectPalettePage::UpdateCell(int nPos)
{
    if (!IsPosition(nPos) || !m_bCreated) return;
    // The page lock picture stands unless the page is loaded and its m_nLock is not 1; only then
    // does the cell's own protection decide, with 0 for no picture.
    UINT nLock = kObjPageLockPicture;
    if (m_pData != nullptr) {
        CKWFrameBuffer* pThumb = m_pData->GetThumbnail(nPos, m_stImage[nPos].width(), m_stImage[nPos].height());
        if (pThumb != nullptr) m_stImage[nPos].SetFrameBuffer(pThumb, 0);
        else m_stImage[nPos].ClearImage();
        const int nCell = m_pData->PosToCell(nPos);
        m_stTitle[nPos].SetWindowText(nCell >= 0 ? m_pData->m_strCellTitle[nCell] : CString());
        if (m_pData->m_bLoaded && m_pData->m_nLock != 1)
            nLock = nCell >= 0 && m_pData->m_nCellProtect[nCell] ? kObjProtectPicture : 0;
    } else {
        m_stImage[nPos].ClearImage();
        m_stTitle[nPos].SetWindowText(CString());
    }
    // An unchanged picture is not set again, except that 0 is always applied.
    if (nLock != m_nLockPicture[nPos] || nLock == 0) m_stLock[nPos].SetImages(nLock, nLock);
    m_nLockPicture[nPos] = nLock;
    SetCellBackground(nPos, kObjCellBack);
    m_btSelect[nPos].hide();
    Changed();
}

// The old highlight is removed before the new one is drawn, so selecting the same position again
// leaves it highlighted. Any position outside 0 to 99 clears the selection, and listeners are told
// in every case.
void CObjectPalettePage::SelectCell(int nPos)
{
    if (IsPosition(m_nSelect)) {
        SetCellBackground(m_nSelect, kObjCellBack);
        m_btSelect[m_nSelect].hide();
    }
    if (IsPosition(nPos) && m_bCreated) {
        m_nSelect = nPos;
        SetCellBackground(nPos, kObjSelectedBack);
        m_btSelect[nPos].show();
        // Showing the frame must not cover the picture, lock and title, so it goes to the bottom
        // of the stacking order.
        m_btSelect[nPos].lower();
    } else {
        m_nSelect = -1;
    }
    Changed();
}

int CObjectPalettePage::CellFromPoint(CPoint ptScreen) const
{
    const QPoint pt = mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    // Cells scrolled out of view keep geometry outside the page, and this test stops a point out
    // there from hitting them.
    if (!rect().contains(pt)) return -1;
    for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i)
        if (m_btFrame[i].geometry().contains(pt)) return i;
    return -1;
}

// Returns 1 and fills ptCanvas when a drop at the screen point is possible; otherwise returns 0
// and leaves ptCanvas as it was. If m_fnActiveView is set its answer is final: null means no drop,
// and the main window is not asked.
int CObjectPalettePage::GetCanvasDropPoint(CPoint ptScreen, CPoint& ptCanvas) const
{
    CCptDrawView* pView = nullptr;
    if (m_fnActiveView) {
        pView = m_fnActiveView();
    } else if (const CMainFrame* pFrame = PageMainFrame()) {
        pView = pFrame->GetActiveCptDrawView();
    }
    if (pView == nullptr) return 0;
    // Only where the view itself is under the pointer: a window over the
    // canvas (a floating pane, this page) takes no drop.
    QWidget* pUnder = QApplication::widgetAt(QPoint(ptScreen.x, ptScreen.y));
    if (pUnder == nullptr || (pUnder != pView && !pView->isAncestorOf(pUnder))) return 0;
    const QPoint ptClient = pView->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    const CRect& rc = pView->m_rcCanvas;
    // The canvas rectangle may reach beyond the visible view, so the point must lie in both.
    if (!pView->rect().contains(ptClient) || !rc.PtInRect(CPoint(ptClient.x(), ptClient.y()))) return 0;
    const tagDBLPOINT pt = pView->ClientToCanvasPoint(CPoint(ptClient.x(), ptClient.y()), FALSE);
    // Rounds to the nearest whole point, halves away from zero: 10.5 becomes 11 and -2.5 becomes
    // -3, where a plain cast would give 10 and -2.
    ptCanvas = CPoint(int(std::lround(pt.x)), int(std::lround(pt.y)));
    return 1;
}

CCptDrawDoc* CObjectPalettePage::ActiveDocument() const
{
    if (m_fnActiveDocument) return m_fnActiveDocument();
    const CMainFrame* pFrame = PageMainFrame();
    return pFrame != nullptr ? pFrame->GetActiveCaption() : nullptr;
}

void CObjectPalettePage::Drop(CPoint ptScreen)
{
    CPoint ptCanvas;
    if (GetCanvasDropPoint(ptScreen, ptCanvas)) CopyToCaption(1, ptCanvas);
}

void CObjectPalettePage::PasteCell() { CopyToCaption(0, CPoint(0, 0)); }

// Needs only a loaded page and a filled cell; the cell's protection does not matter, as the
// palette is not changed. The document is given the paths of the cell's files, built from the cell
// number and not the position.
void CObjectPalettePage::CopyToCaption(int nAtPoint, CPoint ptCanvas)
{
    const int nPos = m_nSelect;
    if (!IsLoaded() || !IsFilled(nPos)) return;
    CCptDrawDoc* pDoc = ActiveDocument();
    if (pDoc == nullptr) return;
    const int nCell = m_pData->PosToCell(nPos);
    pDoc->CopyObjectPalette(m_pData->CellPath(nCell, u".dat").GetString(),
                            m_pData->CellPath(nCell, u".qvd").GetString(), m_pData->m_strCellTitle[nCell].GetString(),
                            nAtPoint, ptCanvas.x, ptCanvas.y);
}

void CObjectPalettePage::RenameCell()
{
    const int nPos = m_nSelect;
    if (!IsWritable() || !IsFilled(nPos)) return;
    const int nCell = m_pData->PosToCell(nPos);
    if (m_pData->m_nCellProtect[nCell]) return;
    CTextInput dlg(this);
    dlg.m_strComment = u"新しいタイトルを入力してください。";
    dlg.m_strText = m_pData->m_strCellTitle[nCell];
    if (dlg.DoModal() != IDOK) return;
    CObjectPaletteData::WriteCellLine(m_pData->CellPath(nCell, u".sta"), dlg.m_strText, m_pData->m_nCellWidth[nCell],
                                      m_pData->m_nCellHeight[nCell], m_pData->m_nCellKind[nCell],
                                      m_pData->m_nCellProtect[nCell]);
    // The title shown is read back from the file, so it is the stored one and not simply what was
    // typed.
    m_pData->ReadCell(nCell);
    UpdateCell(nPos);
    SelectCell(nPos);
}

void CObjectPalettePage::DeleteCell()
{
    const int nPos = m_nSelect;
    if (!IsWritable() || !IsFilled(nPos)) return;
    const int nCell = m_pData->PosToCell(nPos);
    if (m_pData->m_nCellProtect[nCell]) return;
    if (AfxMessageBox(u"削除してもよろしいですか？", MB_OKCANCEL) != IDOK) return;
    // Must come before ReadCell, which leaves the fields alone when it finds no cell; without it
    // the deleted title and kind would stay on screen.
    m_pData->ClearCell(nCell);
    for (const char16_t* pszExt : {u".sta", u".dat", u".qvd", u".tga"}) {
        std::error_code ec;
        // With the error code a failed removal does not throw, and the remaining files are still
        // tried.
        std::filesystem::remove(kw::LocalPath(m_pData->CellPath(nCell, pszExt)), ec);
    }
    m_pData->ReadCell(nCell);
    UpdateCell(nPos);
    SelectCell(nPos);
}

// Unlike renaming and deleting, this does not refuse a protected cell, or protection could never
// be lifted. SetCellProtect takes the position, while the m_nCellProtect array is indexed by cell
// number.
void CObjectPalettePage::ToggleCellProtect()
{
    const int nPos = m_nSelect;
    if (!IsWritable() || !IsFilled(nPos)) return;
    const int nCell = m_pData->PosToCell(nPos);
    m_pData->SetCellProtect(nPos, m_pData->m_nCellProtect[nCell] ? 0 : 1);
    UpdateCell(nPos);
    SelectCell(nPos);
}
