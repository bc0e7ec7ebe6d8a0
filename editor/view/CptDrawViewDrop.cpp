// The canvas as a drop target for the catalogue's templates and logos. The
// data of either format is the catalogue item id, a little-endian int32 at
// the start of the block; a shorter block is refused.

#include "editor/view/CptDrawView.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QVBoxLayout>

#include <cstring>

#include "editor/document/CptDrawDoc.h"
#include "editor/view/WylListPane.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/primitives/KWRound.h"
#include "platform/MessageBox.h"
#include "system/base/VyrLog.h"

namespace {

// The registered formats "Ovrin Wyl Template" and "Ovrin Wyl Logo".
const QString s_strTemplateFormat = QStringLiteral("application/x-ovrin-wyl-template");
const QString s_strLogoFormat = QStringLiteral("application/x-ovrin-wyl-logo");
constexpr DWORD DROPEFFECT_NONE_ = 0;
constexpr DWORD DROPEFFECT_COPY_ = 1;
constexpr int kLogoKind = 81;
constexpr UINT IDS_UNDO_DROP_SELECT = 19977;

// No catalogue template is kept with a caption here, so none allows a logo.
int NoTemplateLogos(CCptDrawDoc&) { return 0; }

// Fails when the data is null, lacks the format or holds fewer than four bytes, and then leaves
// nId as the caller set it. Extra bytes are ignored.
BOOL ReadId(const QMimeData* pData, const QString& strFormat, int& nId)
{
    if (pData == nullptr || !pData->hasFormat(strFormat)) return FALSE;
    const QByteArray block = pData->data(strFormat);
    if (block.size() < 4) return FALSE;
    const auto* p = reinterpret_cast<const unsigned char*>(block.constData());
    // Unsigned bytes keep values from 0x80 up from being sign-extended, and the shifts give the
    // same id on a host of any byte order. 2A 01 00 00 gives 42 + 256 = 298; FF FF FF FF gives -1,
    // which still counts as read.
    nId = static_cast<int>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    return TRUE;
}

}  // namespace

void CWylListPane::OnItemClicked(int nId)
{
    CString str;
    str.Format(u"OnItemClicked( %d )", nId);
    CVyrLog::AddGlobalLog(0, 1, u"CWylListPane", str.GetString(), 1);
}

int CWylSafetyDialog::DoModal()
{
    QDialog dlg(m_pParent);
    dlg.setWindowTitle(QStringLiteral("Wyl"));
    auto* pLayout = new QVBoxLayout(&dlg);
    pLayout->addWidget(new QListWidget(&dlg));
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    pLayout->addWidget(pButtons);
    // Cancel or closing the dialog leaves m_bShowWylSafety as it was; only OK clears it.
    if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
    m_bShowWylSafety = 0;
    return IDOK;
}

CWylListPane& TheWylListPane()
{
    // Built on the first call and shared by every later caller.
    static CWylListPane s_pane;
    return s_pane;
}

// A replaceable hook that GetDropEffect calls without a null check, so it must always point to a
// function.
int (*CCptDrawView::s_pfnTemplateLogoLimit)(CCptDrawDoc& doc) = NoTemplateLogos;

// The template format is tried first and wins when both are present; a template block that is too
// short still falls through to the logo.
BOOL CCptDrawView::GetDroppedItemId(const QMimeData* pData, int& nId)
{
    return ReadId(pData, s_strTemplateFormat, nId) || ReadId(pData, s_strLogoFormat, nId) ? TRUE : FALSE;
}

// More than a query: for a logo it selects or deselects objects under the pointer as the drag
// moves, and may record an undo step. The key state plays no part.
DWORD CCptDrawView::GetDropEffect(const QMimeData* pData, DWORD, CPoint point)
{
    int nId = 0;
    // A template is accepted at any point, even without a document, and leaves the selection
    // alone.
    if (ReadId(pData, s_strTemplateFormat, nId)) return DROPEFFECT_COPY_;
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr || !ReadId(pData, s_strLogoFormat, nId) || !m_rcCanvas.PtInRect(point)) return DROPEFFECT_NONE_;
    CLayerCtrl& lc = *pDoc->GetLayerCtrl();
    // The bounds test above uses the client point; selection needs it in canvas coordinates,
    // rounded to whole units.
    const tagDBLPOINT p = ClientToCanvasPoint(point, FALSE);
    const POINT pt{RoundHalfAway(p.x), RoundHalfAway(p.y)};
    const int nSelectedBefore = lc.GetActiveObjectCnt();
    const int nResult = pDoc->GetCommand()->SelectObjectNoLog(&pt, 0);
    CCptDrawObject* pObject = nullptr;
    // The drop is taken as aimed at an existing logo only if the hit leaves exactly one active
    // object of that kind. pObject is filled by the call but not read.
    if (nResult != 0 && lc.GetActiveObjectCnt() == 1 && lc.GetActiveObjectType(&pObject) == kLogoKind) {
        if (nResult == 1) EditDone(FALSE, IDS_UNDO_DROP_SELECT, HINT_SELECTION_CHANGED);
        else if (nResult == 2) EditDone(FALSE, IDS_UNDO_DROP_SELECT, HINT_LAYER_SELECTED);
        return DROPEFFECT_COPY_;
    }
    // A snapshot for every pointer move over empty canvas would bury the
    // undo list; only a selection actually cleared takes one.
    if (nSelectedBefore > 0 || lc.GetActiveObjectCnt() > 0) {
        lc.UnSelectAllObject();
        EditDone(FALSE, IDS_UNDO_DROP_SELECT, HINT_SELECTION_CHANGED);
    }
    // The count must be strictly below the limit: with a limit of 2, one logo present accepts
    // another and two refuse. The default limit of 0 refuses at a count of 0, since 0 < 0 is
    // false.
    return lc.CountLogo() < s_pfnTemplateLogoLimit(*pDoc) ? DROPEFFECT_COPY_ : DROPEFFECT_NONE_;
}

DWORD CCptDrawView::OnDragEnter(const QMimeData* pData, DWORD dwKeyState, CPoint point)
{
    // The framework's own answer over a view is no effect.
    return GetDropEffect(pData, dwKeyState, point);
}

DWORD CCptDrawView::OnDragOver(const QMimeData* pData, DWORD dwKeyState, CPoint point)
{
    return GetDropEffect(pData, dwKeyState, point);
}

// Reads the id afresh from the data and hands it to the list pane as if the item had been clicked
// there; the drop point is not used.
BOOL CCptDrawView::OnDrop(const QMimeData* pData, DWORD, CPoint)
{
    int nId = 0;
    if (!GetDroppedItemId(pData, nId)) return FALSE;
    TheWylListPane().OnItemClicked(nId);
    return TRUE;
}

namespace {

// The key state of a drag as the drop target is told it (MK_ flags).
DWORD DragKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    // Each flag has its own bit, so they combine: left button with Ctrl gives 0x01 | 0x08 = 0x09.
    DWORD dw = 0;
    if (buttons & Qt::LeftButton) dw |= 0x01;
    if (buttons & Qt::RightButton) dw |= 0x02;
    if (mods & Qt::ShiftModifier) dw |= 0x04;
    if (mods & Qt::ControlModifier) dw |= 0x08;
    if (buttons & Qt::MiddleButton) dw |= 0x10;
    if (mods & Qt::AltModifier) dw |= 0x20;
    return dw;
}

CPoint DropPoint(const QDropEvent* pEvent)
{
    // Qt reports a fractional position, which toPoint rounds to the nearest pixel rather than
    // truncating: 10.6 becomes 11.
    const QPoint q = pEvent->position().toPoint();
    return CPoint(q.x(), q.y());
}

}  // namespace

void CCptDrawView::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (OnDragEnter(pEvent->mimeData(), DragKeyState(pEvent->buttons(), pEvent->modifiers()), DropPoint(pEvent)) !=
        DROPEFFECT_NONE_) {
        // Set before accept() so the source is told of a copy even if it proposed a move, which
        // could lead it to remove its original.
        pEvent->setDropAction(Qt::CopyAction);
        pEvent->accept();
        return;
    }
    CView::dragEnterEvent(pEvent);
}

void CCptDrawView::dragMoveEvent(QDragMoveEvent* pEvent)
{
    if (OnDragOver(pEvent->mimeData(), DragKeyState(pEvent->buttons(), pEvent->modifiers()), DropPoint(pEvent)) !=
        DROPEFFECT_NONE_) {
        pEvent->setDropAction(Qt::CopyAction);
        pEvent->accept();
        return;
    }
    // Refuses this position only; the next move is judged anew, so a logo can be refused over one
    // spot and accepted over another.
    pEvent->ignore();
}

void CCptDrawView::dropEvent(QDropEvent* pEvent)
{
    // Data without a readable id goes to the base class, which then decides the event's outcome.
    if (!OnDrop(pEvent->mimeData(), DROPEFFECT_COPY_, DropPoint(pEvent))) {
        CView::dropEvent(pEvent);
        return;
    }
    pEvent->setDropAction(Qt::CopyAction);
    pEvent->accept();
}
