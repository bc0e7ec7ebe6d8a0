/*
 * Shows one palette record as a grid of 100 cells and carries styles between those cells and the
 * active document's selected objects. Mouse input on the cell controls reaches eventFilter, which
 * turns the control's ID into a cell, stores it in m_nSelect and starts a command; the commands
 * read m_nSelect instead of taking an index. A command that edits the record writes the page file,
 * then calls UpdateCell and SelectCell, in that order. The record in m_pData belongs to the caller
 * and may be null, whereas the copied object is owned here.
 */
#include "editor/palettes/StylePalettePage.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>

#include "editor/controls/InputBoxes.h"
#include "editor/controls/KwTemplateDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/palettes/PaletteGrid.h"
#include "editor/palettes/PalettePageParts.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/properties/PropertyBasePage.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Menu.h"

namespace {

constexpr UINT kPageScrollId = 7101;
// The three bases lie exactly kCellCount apart, so the ID ranges touch without overlapping.
// eventFilter also relies on their order, image before lock before title, when it compares an ID
// with the next base.
constexpr int kImageIdBase = 3000, kLockIdBase = 3100, kTitleIdBase = 3200;
constexpr COLORREF kCellBack = 0x003C3C3C, kSelectedBack = 0x00B46E32, kSelectFrame = 0x00FFBF00;
constexpr UINT kLockedPicture = 21471, kPageLockedPicture = 21472;
constexpr UINT kPaletteMenu = 158;
constexpr int kStyleUndo = 20024;
constexpr LPARAM kPaletteHint = 32787;
constexpr LONG kTypeSlidePiece = 11, kTypeSequence = 12;
constexpr const char16_t* kOverwriteQuestion = u"上書きしてもよろしいですか？";

bool IsCell(int nCell) { return nCell >= 0 && nCell < CStylePaletteData::kCellCount; }


} // namespace

CStylePalettePage::CStylePalettePage(QWidget* pParent)
    : CDialogEx(269, CSize(200, 150), u"Meiryo UI", 9, pParent), m_sbScroll(nullptr, SBS_VERT)
{
}

CStylePalettePage::~CStylePalettePage()
{
    // The copied style belongs to the page control. m_pData is left alone because the pane deletes
    // the records.
    delete m_pCopyObject;
    m_pCopyObject = nullptr;
}

BOOL CStylePalettePage::OnInitDialog()
{
    // A dialog starts as a window of its own; plain widget flags let it sit inside its parent.
    if (parentWidget() != nullptr && isWindow()) setWindowFlags(Qt::Widget);
    CDialogEx::OnInitDialog();
    m_sbScroll.setParent(this);
    m_sbScroll.SetDlgCtrlID(int(kPageScrollId));
    m_sbScroll.SetNotifyHandler([this](CWnd*, UINT nCode) { OnScroll(nCode); });
    m_sbScroll.show();
    for (int i = 0; i < CStylePaletteData::kCellCount; ++i) {
        // Frames first, so that the image, lock mark and title stay above.
        for (CCptDrawButton* pFrame : {&m_btSelect[i], &m_btFrame[i]}) {
            pFrame->setParent(this);
            pFrame->ModifyStyle(0x0F, BS_GROUPBOX);
            // The frames lie in the same place as the cell's other parts, so they let the mouse
            // through and clicks arrive at the controls that have the event filter.
            pFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_btSelect[i].m_crGroupFrame = kSelectFrame;
        m_btFrame[i].show();
        m_btSelect[i].hide();
        m_stImage[i].setParent(this);
        m_stImage[i].SetDlgCtrlID(kImageIdBase + i);
        m_stImage[i].SetBackground(kCellBack);
        for (CCptDrawStatic* pStatic : {&m_stLock[i], &m_stTitle[i]}) {
            pStatic->setParent(this);
            pStatic->ModifyStyle(SS_TYPEMASK, SS_CENTER | SS_NOTIFY);
            pStatic->m_crBack = kCellBack;
        }
        m_stLock[i].SetDlgCtrlID(kLockIdBase + i);
        m_stTitle[i].SetDlgCtrlID(kTitleIdBase + i);
        for (QWidget* pPart : {static_cast<QWidget*>(&m_stImage[i]), static_cast<QWidget*>(&m_stLock[i]),
                               static_cast<QWidget*>(&m_stTitle[i])}) {
            pPart->setFont(font());
            // Cell clicks are handled through this filter, not through handlers of the single
            // controls.
            pPart->installEventFilter(this);
            pPart->show();
        }
    }
    // The cells need their final size first, because UpdateCell renders a thumbnail at the size of
    // the image control.
    Layout();
    for (int i = 0; i < CStylePaletteData::kCellCount; ++i) UpdateCell(i);
    return TRUE;
}

// Recovers the cell from the control ID alone: 3142 lies in the lock range and gives 42, 3205 lies
// in the title range and gives 5. An ID outside the three ranges, or a widget that is no CWnd,
// gives -1.
int CStylePalettePage::CellOf(QObject* pWidget) const
{
    const auto* pWnd = dynamic_cast<const CWnd*>(pWidget);
    if (pWnd == nullptr) return -1;
    const int nID = pWnd->GetDlgCtrlID();
    for (int nBase : {kImageIdBase, kLockIdBase, kTitleIdBase})
        if (nID >= nBase && nID < nBase + CStylePaletteData::kCellCount) return nID - nBase;
    return -1;
}

bool CStylePalettePage::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const int nCell = CellOf(pWatched);
    if (nCell < 0) return CDialogEx::eventFilter(pWatched, pEvent);
    const int nID = static_cast<CWnd*>(static_cast<QWidget*>(pWatched))->GetDlgCtrlID();
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton) {
            SelectCell(nCell);
            // The scroll bar takes the focus, since the event stops here and the clicked control
            // gets no chance to act on it.
            m_sbScroll.setFocus();
            return true;
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(pEvent)->button() != Qt::LeftButton) return false;
        // The part that was hit chooses the command: the image applies the style, the lock mark
        // toggles the lock, the title renames. All three work on m_nSelect, which the first press
        // of the double click has already set.
        if (nID < kLockIdBase) ApplyToObjects();
        else if (nID < kTitleIdBase) ToggleCellLock();
        else RenameCell();
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(pEvent)->button() != Qt::RightButton) return false;
        // Selecting comes before the menu, as the menu's commands act on the selected cell and not
        // on a cell passed to them.
        SelectCell(nCell);
        OpenCellMenu(nCell, static_cast<QMouseEvent*>(pEvent)->globalPosition().toPoint());
        return true;
    default: return CDialogEx::eventFilter(pWatched, pEvent);
    }
}

void CStylePalettePage::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // The right button's menu opens on its release over a cell.
    if (pEvent->reason() != QContextMenuEvent::Keyboard) return CDialogEx::contextMenuEvent(pEvent);
    pEvent->accept();
    if (IsCell(m_nSelect)) OpenCellMenu(m_nSelect, KwContextMenuPoint(*this, *pEvent));
}

void CStylePalettePage::OpenCellMenu(int nCell, QPoint pt)
{
    (void)nCell;
    CMenu menu;
    if (!menu.LoadMenu(kPaletteMenu)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr) return;
    // Its commands go through the main window, which routes them to the pane.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x(), pt.y(), AfxGetMainWnd());
}

BOOL CStylePalettePage::OnMouseWheel(UINT nFlags, short zDelta, CPoint point)
{
    (void)nFlags, (void)point;
    // Steps smaller than a notch add up until they make one.
    m_nWheelRest += zDelta;
    // Three steps of 50 give 50, 100 and 150; the third scrolls one row and leaves 30. Division
    // rounds toward zero, so -150 gives -1 and leaves -30, and both directions behave alike.
    const int nRows = m_nWheelRest / 120;
    m_nWheelRest -= nRows * 120;
    if (nRows == 0) return TRUE;
    const int nOld = m_sbScroll.GetScrollPos();
    // A positive delta means the wheel turned away from the user, which moves toward the first
    // row, hence the subtraction.
    m_sbScroll.SetScrollPos(nOld - nRows);
    // At either end the bar keeps its position, and then moving 500 controls is spared.
    if (m_sbScroll.GetScrollPos() != nOld) Layout();
    return TRUE;
}

void CStylePalettePage::OnScroll(UINT nCode)
{
    PalettePageScroll(m_sbScroll, nCode);
    Layout();
}

void CStylePalettePage::OnPaint() { PaintPalettePage(this); }

void CStylePalettePage::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    Layout();
}

BOOL CStylePalettePage::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape never close the page; the editor's shortcuts work
    // while it has the focus.
    return PalettePageKey(pMsg);
}

void CStylePalettePage::Layout()
{
    const CPaletteGrid g;
    // The result is the first visible row, and m_nColumns is set on the way. With 4 columns, cell
    // 9 falls in column 1 of row 2; if t is 1 it is placed one row pitch below the top. Rows above
    // t get a negative y and so lie outside the page.
    const int t =
        LayoutPaletteGrid(m_sbScroll, g, width(), height(), CStylePaletteData::kCellCount, m_nColumns, m_nRows);
    m_nRowHeight = g.PitchY();
    for (int i = 0; i < CStylePaletteData::kCellCount; ++i) {
        const int x = g.PitchX() * (i % m_nColumns);
        const int y = (i / m_nColumns - t) * g.PitchY();
        PlacePaletteCell(g, x, y, m_btSelect[i], m_btFrame[i], m_stImage[i], m_stLock[i], m_stTitle[i]);
    }
    update();
}

// The index is not checked here; UpdateCell and SelectCell test it with IsCell before they call.
void CStylePalettePage::SetCellBackground(int nCell, COLORREF crBack)
{
    m_stImage[nCell].SetBackground(crBack);
    m_stLock[nCell].m_crBack = crBack;
    m_stTitle[nCell].m_crBack = crBack;
    m_stImage[nCell].Invalidate();
    m_stLock[nCell].Invalidate();
    m_stTitle[nCell].Invalidate();
}

// Brings a cell's controls in line with the record and also removes its selection look, though
// m_nSelect keeps its value. A caller that wants the cell to stay highlighted has to call
// SelectCell afterwards.
void CStylePalettePage::UpdateCell(int nCell)
{
    if (!IsCell(nCell)) return;
    // The page lock mark is the starting value, so it also stands for a page that is not loaded
    // and for no page at all.
    UINT nLockPicture = kPageLockedPicture;
    if (m_pData != nullptr) {
        CCptDrawObject* pObject = m_pData->m_pObject[nCell];
        if (pObject != nullptr) {
            CKWFrameBuffer& thumb = m_pData->m_Thumbnail[nCell];
            const LONG w = m_stImage[nCell].width(), h = m_stImage[nCell].height();
            // A thumbnail counts as current when its size matches the control. Code that replaces
            // a cell's object therefore has to reset or redraw the buffer as well, or the old
            // picture stays.
            if (LONG(thumb.GetWidth()) != w || LONG(thumb.GetHeight()) != h)
                CStylePaletteData::RenderThumbnail(pObject, &thumb, w, h);
            m_stImage[nCell].SetFrameBuffer(&thumb, 0);
        } else {
            m_stImage[nCell].ClearImage();
        }
        m_stTitle[nCell].SetWindowText(m_pData->m_strCellTitle[nCell]);
        // The cell's own lock wins over the page lock: a locked cell on a locked page shows the
        // cell mark. No mark is left only for an unlocked cell of a loaded, unlocked page.
        if (m_pData->m_nLock[nCell]) nLockPicture = kLockedPicture;
        else if (m_pData->m_bLoaded && !m_pData->m_nPageLock) nLockPicture = 0;
    } else {
        m_stImage[nCell].ClearImage();
        m_stTitle[nCell].SetWindowText(CString());
    }
    m_stLock[nCell].SetImages(nLockPicture, 0);
    SetCellBackground(nCell, kCellBack);
    m_btSelect[nCell].hide();
}

// Moves the highlight from the old cell to the new one. An index outside the grid, such as -1,
// clears the selection.
void CStylePalettePage::SelectCell(int nCell)
{
    if (IsCell(m_nSelect)) {
        SetCellBackground(m_nSelect, kCellBack);
        m_btSelect[m_nSelect].hide();
    }
    if (IsCell(nCell)) {
        m_nSelect = nCell;
        SetCellBackground(nCell, kSelectedBack);
        m_btSelect[nCell].show();
        // The frame goes to the bottom of the stack so that it does not cover the image, lock mark
        // and title.
        m_btSelect[nCell].lower();
    } else {
        m_nSelect = -1;
    }
    // The callback runs last because the pane reads m_nSelect back while handling it. It is also
    // called with a null object, which is how the pane's information area gets cleared.
    if (m_fnShowCellInfo) {
        const bool bShown = IsCell(m_nSelect) && m_pData != nullptr;
        m_fnShowCellInfo(bShown ? m_pData->m_pObject[m_nSelect] : nullptr, bShown ? m_pData->m_n3D[m_nSelect] : 0);
    }
}

CCptDrawDoc* CStylePalettePage::ActiveDocument() const
{
    return m_fnActiveDocument ? m_fnActiveDocument() : GetActivePropertyDoc();
}

bool CStylePalettePage::IsWritableCell(int nCell) const
{
    // The null test must precede the record's fields. Loaded page, open page lock and open cell
    // lock are all required, so a page whose file could not be read is not edited.
    return IsCell(nCell) && m_pData != nullptr && m_pData->m_bLoaded && !m_pData->m_nPageLock &&
           !m_pData->m_nLock[nCell];
}

void CStylePalettePage::TakeInFromObject()
{
    const int nCell = m_nSelect;
    if (!IsWritableCell(nCell)) return;
    CCptDrawDoc* pDoc = ActiveDocument();
    CCptDrawCommand* pCommand = pDoc != nullptr ? pDoc->GetCommand() : nullptr;
    CLayerCtrl* pLayerCtrl = pCommand != nullptr ? pCommand->GetLayerCtrl() : nullptr;
    CCptDrawObject* pObject = pLayerCtrl != nullptr ? pLayerCtrl->GetOneActiveObject() : nullptr;
    // Slide pieces and sequences are turned away before the overwrite question, so the user is not
    // asked about something that cannot be stored.
    if (pObject == nullptr || pObject->GetType() == kTypeSlidePiece || pObject->GetType() == kTypeSequence) return;
    if (m_pData->m_pObject[nCell] != nullptr && AfxMessageBox(kOverwriteQuestion, MB_OKCANCEL) != IDOK) return;
    CLayer* pLayer = pLayerCtrl->GetActiveLayerPtr();
    // The last argument notes whether the style came from a layer of mode 2; ApplyToObjects later
    // needs it to pass on 3D attributes.
    m_pData->SetCell(nCell, pObject, pLayer != nullptr && pLayer->GetLayerMode() == 2 ? 1 : 0);
    m_pData->WriteFile();
    UpdateCell(nCell);
    // UpdateCell has just removed the highlight. Selecting again restores it and hands the new
    // object to the pane.
    SelectCell(nCell);
}

void CStylePalettePage::ApplyToObjects()
{
    const int nCell = m_nSelect;
    if (!IsCell(nCell) || m_pData == nullptr || m_pData->m_pObject[nCell] == nullptr) return;
    CCptDrawDoc* pDoc = ActiveDocument();
    CCptDrawCommand* pCommand = pDoc != nullptr ? pDoc->GetCommand() : nullptr;
    CLayerCtrl* pLayerCtrl = pCommand != nullptr ? pCommand->GetLayerCtrl() : nullptr;
    if (pLayerCtrl == nullptr || pLayerCtrl->GetActiveObjectCnt() == 0) return;
    // Without a pane the default boxes apply, and their bAll of 1 lets every part of the style
    // through.
    const CStylePaletteApplyBoxes b = m_fnReadBoxes ? m_fnReadBoxes() : CStylePaletteApplyBoxes();
    // "All" overrides the single boxes. With bAll 0, bFont 1 and bSize 0, the font is applied and
    // the size is not.
    auto ticked = [&b](int bBox) { return b.bAll || bBox ? TRUE : FALSE; };
    CLayer* pLayer = pLayerCtrl->GetActiveLayerPtr();
    // 3D attributes only reach a 3D layer, and only from a style taken on one.
    const BOOL b3D = pLayer != nullptr && pLayer->GetLayerMode() == 2 && ticked(b.b3D) && m_pData->m_n3D[nCell] == 1;
    // Only a nonzero result marks the document as modified, adds the undo step and refreshes the
    // views.
    if (pCommand->ApplyActiveObjectStyle(m_pData->m_pObject[nCell], 1, 1, 1, 1, ticked(b.bFont), ticked(b.bSize),
                                         ticked(b.bWH), ticked(b.bOther), ticked(b.bBase), b3D, ticked(b.bFace),
                                         ticked(b.bDec)) != 0) {
        pDoc->SetModifiedFlag(TRUE);
        pDoc->AddUndo(kStyleUndo, 0, u"スタイル変更");
        pDoc->UpdateAllViews(nullptr, kPaletteHint, nullptr);
    }
}

void CStylePalettePage::RenameCell()
{
    const int nCell = m_nSelect;
    // Unlike taking in or pasting, renaming needs a stored style, as an empty cell has nothing to
    // title.
    if (!IsWritableCell(nCell) || m_pData->m_pObject[nCell] == nullptr) return;
    CTextInput dlg(this);
    dlg.m_strComment = u"新しいタイトルを入力してください。";
    dlg.m_strText = m_pData->m_strCellTitle[nCell];
    if (dlg.DoModal() != IDOK) return;
    m_pData->m_strCellTitle[nCell] = dlg.m_strText;
    m_pData->WriteFile();
    UpdateCell(nCell);
    SelectCell(nCell);
}

void CStylePalettePage::PasteCell()
{
    const int nCell = m_nSelect;
    if (!IsWritableCell(nCell) || m_pCopyObject == nullptr) return;
    if (m_pData->m_pObject[nCell] != nullptr && AfxMessageBox(kOverwriteQuestion, MB_OKCANCEL) != IDOK) return;
    // SetCell comes first because it empties the cell; a title or flag set earlier would be lost.
    // The 0 passed for 3D is replaced by the copied value below.
    m_pData->SetCell(nCell, m_pCopyObject, 0);
    m_pData->m_strCellTitle[nCell] = m_strCopyTitle;
    // The lock travels with the copy, so a cell pasted from a locked one is locked at once and
    // refuses the next paste.
    m_pData->m_nLock[nCell] = m_nCopyLock;
    m_pData->m_nText[nCell] = m_nCopyText;
    m_pData->m_nPicture[nCell] = m_nCopyPicture;
    m_pData->m_nFigure[nCell] = m_nCopyFigure;
    m_pData->m_nGroup[nCell] = m_nCopyGroup;
    m_pData->m_n3D[nCell] = m_nCopy3D;
    m_pData->WriteFile();
    UpdateCell(nCell);
    SelectCell(nCell);
}

void CStylePalettePage::ToggleCellLock()
{
    const int nCell = m_nSelect;
    // Also on a locked page: the lock of a cell is what protects it there.
    if (!IsCell(nCell) || m_pData == nullptr || m_pData->m_pObject[nCell] == nullptr) return;
    m_pData->m_nLock[nCell] = m_pData->m_nLock[nCell] ? 0 : 1;
    m_pData->WriteFile();
    UpdateCell(nCell);
    SelectCell(nCell);
}
