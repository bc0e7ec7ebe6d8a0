/*
 * Lets an operator divide the objects of a layer, and stretches of a single text, into numbered
 * takes and plays those takes back. Each entry of m_aRows ties an object or a piece of text to a
 * take, while m_aTakes holds the type and time of the takes from 1 on. From these the dialog
 * renders one picture per take into m_aFrames, and makes the thumbnails and both lists from the
 * rows and pictures. An edit in a cell or a new split changes the rows or takes first, then redoes
 * what depends on them in that order. Rendering switches the visibility of the layer's real
 * objects, so ShowAllItems() has to run before the dialog ends.
 */
#include "editor/tools/CutInfoDialog.h"

#include <QEvent>
#include <QImage>
#include <QKeyEvent>

#include <algorithm>
#include <climits>

#include "editor/app/PaintingWait.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/DCDibPainter.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/FrameBufferImage.h"
#include "editor/tools/CutTextDialog.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/TextCharsVisible.h"
#include "engine/primitives/KWFillter.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/Gdi.h"
#include "raster/Dib.h"

namespace {

constexpr UINT IDC_CUT_PREVIEW_AREA = 3821;
constexpr UINT IDC_CUT_ITEMS = 3822;
constexpr UINT IDC_CUT_TAKES = 3823;
constexpr UINT IDC_CUT_SPLIT = 3824;
constexpr UINT IDC_CUT_PREVIEW = 3825;
constexpr UINT IDC_CUT_ITEM_TAKE = 3829;
constexpr UINT IDC_CUT_TAKE_TYPE = 3830;
constexpr UINT IDC_CUT_TAKE_TIME = 3831;
constexpr int kCutTimerId = 200;
// Must stay the index under which OnInitDialog() inserts the take column: clicks on it open the
// take editor, and double clicks elsewhere split the text.
constexpr int kCutTakeColumn = 4;
constexpr LONG kCutTypeText = 1;
constexpr DWORD kCutShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kCutLists = LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS;
constexpr DWORD kCutThumbGrey = 0xFF808080;

// Null for a null object and for one that is not a text, so callers use the result both as the
// test and as the pointer.
CCptDrawText* AsText(CCptDrawObject* pObject)
{
    return pObject != nullptr && pObject->GetType() == kCutTypeText ? dynamic_cast<CCptDrawText*>(pObject) : nullptr;
}

// An end of -1, or one past the text, means the text's end.
LONG PieceEnd(const CCutInfoDialog::CUT_ROW& row, LONG nLength)
{
    return row.nEnd == UINT(-1) || LONG(row.nEnd) > nLength ? nLength : LONG(row.nEnd);
}

CString TakeName(UINT nTake)
{
    CString s;
    s.Format(u"TAKE %d", int(nTake));
    return s;
}

// A time typed as negative is kept as its signed value.
CString SecondsText(UINT nTime)
{
    // The time counts tenths of a second: 15 reads "1.5秒".
    const int nTenths = int(nTime);
    CString s;
    s.Format(u"%d.%d秒", nTenths / 10, nTenths % 10);
    return s;
}

CString Number(int n)
{
    CString s;
    s.Format(u"%d", n);
    return s;
}

int ScaledWidth(int nWidth) { return int(nWidth * g_dScaleX); }

// A copy of a picture in the image list's form; black becomes transparent
// where the list is to draw the item over its own background.
QImage ListImage(const QImage& image, bool bBlackTransparent)
{
    // The conversion comes first because the loop below reads each line as 32-bit QRgb values. The
    // test there ignores alpha, so opaque black becomes transparent too.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (!bBlackTransparent) return out;
    for (int y = 0; y < out.height(); ++y) {
        auto* pLine = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((pLine[x] & 0xFFFFFF) == 0) pLine[x] = 0;
    }
    return out;
}

} // namespace

// Finds the column by adding up widths from the left. With columns 100 and 40 wide, x = 99 is
// column 0, x = 100 is column 1, and x = 140 is past the last, which leaves nColumn at -1 while
// nRow still names the row. Both are negative when no row is hit.
void CCutListCtrl::HitCell(CPoint pt, int& nRow, int& nColumn) const
{
    nRow = HitTest(pt);
    nColumn = -1;
    if (nRow < 0) return;
    int x = 0;
    for (int i = 0; i < GetHeaderCtrl()->GetItemCount(); ++i) {
        x += GetColumnWidth(i);
        if (pt.x < x) {
            nColumn = i;
            return;
        }
    }
}

// The counterpart of HitCell(): the same sum of widths gives the left edge. The rectangle is empty
// when the list has no such row.
CRect CCutListCtrl::CellRect(int nRow, int nColumn) const
{
    CRect rc;
    if (!GetItemRect(nRow, &rc)) return CRect();
    int x = 0;
    for (int i = 0; i < nColumn; ++i) x += GetColumnWidth(i);
    return CRect(x, rc.top, x + GetColumnWidth(nColumn), rc.bottom);
}

void CCutListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The base class goes first so that the handler finds the selection this click made. The
    // handler is called for a miss as well, with -1, because a click on empty space also has to
    // stop a running preview.
    CCptDrawListCtrl::OnLButtonDown(nFlags, point);
    int nRow = -1, nColumn = -1;
    HitCell(point, nRow, nColumn);
    if (m_fnClick) m_fnClick(nRow, nColumn);
}

void CCutListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CCptDrawListCtrl::OnLButtonDblClk(nFlags, point);
    int nRow = -1, nColumn = -1;
    HitCell(point, nRow, nColumn);
    if (m_fnDblClick) m_fnDblClick(nRow, nColumn);
}

// The item list allows several selected rows and the take list only one. Each timeout runs
// OnPreview(), the same step the preview button takes, so timed and manual stepping share one
// path.
CCutInfoDialog::CCutInfoDialog(QWidget* pParent)
    : CKwTemplateDialog(307, CSize(440, 318), u"Meiryo UI", 9, pParent), m_lcItems(this, kCutLists),
      m_lcTakes(this, kCutLists | LVS_SINGLESEL), m_cbItemTake(this, CBS_DROPDOWNLIST),
      m_cbTakeType(this, CBS_DROPDOWNLIST), m_edTakeTime(this, ES_AUTOHSCROLL)
{
    setWindowTitle(QString::fromUtf16(u"カット分割"));
    SetDefID(IDOK);
    m_timer.setParent(this);
    m_timer.setObjectName(QString::number(kCutTimerId));
    connect(&m_timer, &QTimer::timeout, this, [this] { OnPreview(); });
}

CCutInfoDialog::~CCutInfoDialog()
{
    // The in-place editors are members: their last focus events come
    // while they are taken apart, when no handler may touch them.
    m_cbItemTake.removeEventFilter(this);
    m_cbTakeType.removeEventFilter(this);
    m_edTakeTime.GetField()->removeEventFilter(this);
}

int CCutInfoDialog::DoModal()
{
    // A hook stands in for the whole modal run: its result is returned, and neither the base class
    // nor OnDestroy() is called from here.
    if (Hook()) return Hook()(*this);
    const int nResult = CKwTemplateDialog::DoModal();
    // Covers endings that did not pass through OnOK() or OnCancel(); after those two, m_bClosed
    // makes this call do nothing.
    OnDestroy();
    return nResult;
}

// The split positions count characters of this text. A line break of two characters becomes one,
// so "A\r\nB" is shown as three characters, "A・B", and the "B" is at position 2.
CString CCutInfoDialog::ShownText(const CString& strText)
{
    CString s(strText);
    s.Replace(u"\r\n", u"・");
    s.Replace(u'\t', u'・');
    s.Replace(u'\f', u'・');
    return s;
}

// Fits the width first and falls back to the height when the result would be too tall, keeping the
// proportions. Multiplying before dividing keeps the precision of whole numbers, but a side can
// still come out as 0: a picture of 2000 x 1 has height 0 at any thumbnail width below 2000.
CSize CCutInfoDialog::ThumbnailFit(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0) return CSize(0, 0);
    int h = nHeight * s_nThumbWidth / nWidth;
    int w = s_nThumbWidth;
    if (h >= s_nThumbHeight + 1) {
        h = s_nThumbHeight;
        w = nWidth * s_nThumbHeight / nHeight;
    }
    return CSize(w, h);
}

// Centres the scaled picture on grey. A null source, or one whose IsBuffer() is true, gives plain
// grey; throughout this dialog a true IsBuffer() is taken to mean that there is no picture to use.
QImage CCutInfoDialog::MakeThumbnail(const CKWFrameBuffer* pSource)
{
    CKWFrameBuffer thumb(s_nThumbWidth, s_nThumbHeight, 0);
    thumb.ClearCol(kCutThumbGrey);
    if (pSource != nullptr && !pSource->IsBuffer()) {
        const CSize fit = ThumbnailFit(int(pSource->GetWidth()), int(pSource->GetHeight()));
        // A picture thinner than a pixel at this size leaves the grey alone.
        CKWFrameBuffer small;
        if (fit.cx > 0 && fit.cy > 0 &&
            const_cast<CKWFrameBuffer*>(pSource)->SizeChange(&small, fit.cx, fit.cy) == 0 && !small.IsBuffer())
            thumb.FbCopy(&small, 0, 0, fit.cx, fit.cy, (s_nThumbWidth - fit.cx) / 2, (s_nThumbHeight - fit.cy) / 2,
                         1);
    }
    // copy() gives the image pixels of its own, as thumb ends with this method.
    return FrameBufferImage(thumb).copy();
}

BOOL CCutInfoDialog::OnInitDialog()
{
    CreateItems({
        {IDC_CUT_PREVIEW_AREA, u"STATIC", u"スタティック", WS_CHILD | SS_LEFT, 7, 7, 426, 130},
        {IDC_CUT_SPLIT, u"BUTTON", u"文字区切り", kCutShown | BS_PUSHBUTTON, 7, 297, 56, 14},
        {IDC_CUT_PREVIEW, u"BUTTON", u"プレビュー", kCutShown | BS_PUSHBUTTON, 67, 297, 56, 14},
        {3826, u"BUTTON", u"上へ", WS_CHILD | BS_PUSHBUTTON, 127, 297, 40, 14},
        {3827, u"BUTTON", u"下へ", WS_CHILD | BS_PUSHBUTTON, 171, 297, 40, 14},
        {3828, u"BUTTON", u"TAKE変更", WS_CHILD | BS_PUSHBUTTON, 215, 297, 40, 14},
        {IDOK, u"BUTTON", u"OK", kCutShown | BS_DEFPUSHBUTTON, 327, 297, 50, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kCutShown | BS_PUSHBUTTON, 383, 297, 50, 14},
    });
    // These stay hidden. The preview area serves only for its geometry, read below, and
    // OnCommand() takes the other three without acting on them.
    for (UINT nID : {3826u, 3827u, 3828u, IDC_CUT_PREVIEW_AREA}) GetDlgItem(int(nID))->hide();
    // Made as the template makes them, so the kit's lists take their skin.
    m_lcItems.Create(kCutLists | kCutShown, RECT{0, 0, 1, 1}, this, IDC_CUT_ITEMS);
    m_lcTakes.Create(kCutLists | LVS_SINGLESEL | kCutShown, RECT{0, 0, 1, 1}, this, IDC_CUT_TAKES);
    for (CCutListCtrl* pList : {&m_lcItems, &m_lcTakes}) pList->setFont(font());
    PlaceItem(&m_lcItems, RECT{7, 142, 262, 291});
    PlaceItem(&m_lcTakes, RECT{268, 142, 433, 291});
    for (auto [pWnd, nID] : {std::pair<CWnd*, UINT>{&m_cbItemTake, IDC_CUT_ITEM_TAKE},
                             std::pair<CWnd*, UINT>{&m_cbTakeType, IDC_CUT_TAKE_TYPE},
                             std::pair<CWnd*, UINT>{&m_edTakeTime, IDC_CUT_TAKE_TIME}}) {
        pWnd->SetDlgCtrlID(int(nID));
        pWnd->setFont(font());
        pWnd->hide();
    }
    // The order matters: the index in this list is used directly as the nType of a take, 0 for
    // manual and 1 for automatic.
    m_cbTakeType.AddString(u"手動");
    m_cbTakeType.AddString(u"自動");

    for (CCutListCtrl* pList : {&m_lcItems, &m_lcTakes}) pList->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_lcItems.InsertColumn(0, CString(), LVCFMT_LEFT, ScaledWidth(100));
    m_lcItems.InsertColumn(1, u"開始", LVCFMT_RIGHT, ScaledWidth(40));
    m_lcItems.InsertColumn(2, u"終了", LVCFMT_RIGHT, ScaledWidth(40));
    m_lcItems.InsertColumn(3, u"文字列", LVCFMT_LEFT, ScaledWidth(160));
    m_lcItems.InsertColumn(4, u"テイク", LVCFMT_RIGHT, ScaledWidth(60));
    m_lcTakes.InsertColumn(0, u"TAKE", LVCFMT_LEFT, ScaledWidth(140));
    m_lcTakes.InsertColumn(1, u"START", LVCFMT_LEFT, ScaledWidth(60));
    m_lcTakes.InsertColumn(2, u"TIME", LVCFMT_RIGHT, ScaledWidth(60));
    m_lcItems.m_fnClick = [this](int nRow, int nColumn) { OnClickItemList(nRow, nColumn); };
    m_lcItems.m_fnDblClick = [this](int nRow, int nColumn) { OnDblClickItemList(nRow, nColumn); };
    m_lcTakes.m_fnClick = [this](int nRow, int nColumn) { OnClickTakeList(nRow, nColumn); };
    // A take chosen in the list is what the idle preview shows.
    m_lcTakes.SetNotifyHandler([this](CWnd*, UINT nCode) {
        // Once a preview runs, m_nPreview decides the picture and the selection has no say, so no
        // repaint is needed then.
        if (nCode == LVN_ITEMCHANGED && m_nPreview == s_nPreviewIdle) update();
    });
    m_cbItemTake.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelchangeItemTake();
    });
    m_cbTakeType.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelchangeTakeType();
    });
    m_cbItemTake.installEventFilter(this);
    m_cbTakeType.installEventFilter(this);
    // The filter sits on the inner field, not on the edit control around it, because the field is
    // what holds the focus and gets the keys.
    m_edTakeTime.GetField()->installEventFilter(this);

    m_bClosed = false;
    const QRect rcArea = GetDlgItem(int(IDC_CUT_PREVIEW_AREA))->geometry();
    // Built from left plus width, since QRect::right() is one less than that while a CRect's right
    // edge lies just outside.
    m_rcPreview = CRect(rcArea.left(), rcArea.top(), rcArea.left() + rcArea.width(), rcArea.top() + rcArea.height());
    // Must come after m_rcPreview is set, whose height gives the preview size, and before
    // RebuildAll(), which hides the objects piece by piece and scales its frames to that size.
    RenderWholePicture();
    RebuildAll();
    SetInitialFocus(&m_lcItems);
    return TRUE;
}

// Draws the layer with whatever is visible at the moment and scales it to m_sizePreview. The
// pointer returned is never null; with no layer, a failed drawing or a preview size of 0 it holds
// an empty buffer, which OnPaint() skips and MakeThumbnail() turns into grey.
std::unique_ptr<CKWFrameBuffer> CCutInfoDialog::RenderLayer()
{
    auto pOut = std::make_unique<CKWFrameBuffer>();
    if (m_pLayer == nullptr) return pOut;
    CKWFrameBuffer fb;
    // Callers change the visibility of the layer's objects between two renderings, so the layer is
    // invalidated before each one.
    m_pLayer->InvalidateObject();
    if (m_pLayer->GetObjectsFb2(nullptr, CCptDrawCommand::GetDummpyInputVideo(), 0, 0, &fb, 0, 0) == nullptr ||
        fb.IsBuffer())
        return pOut;
    CKWFillter::ConvertSelfKey(fb.GetBufferDWord(), int(fb.GetWidth() * fb.GetHeight()));
    if (m_sizePreview.cx > 0 && m_sizePreview.cy > 0) fb.SizeChange(pOut.get(), m_sizePreview.cx, m_sizePreview.cy);
    return pOut;
}

// Takes the full height of the preview area and derives the width from the layer's proportions: a
// height of 260 with a base of 1920 x 1080 gives 260 * 1920 / 1080 = 462. A base height of 0
// leaves the size at 0 and so avoids the division.
void CCutInfoDialog::RenderWholePicture()
{
    m_sizePreview = CSize(0, 0);
    if (m_pLayer != nullptr && m_pLayer->GetBaseHeight() > 0) {
        const int h = m_rcPreview.Height();
        m_sizePreview = CSize(int(h * m_pLayer->GetBaseWidth() / m_pLayer->GetBaseHeight()), h);
    }
    m_fbWhole = *RenderLayer();
}

// The order is fixed: take thumbnails are made from the frames, and the lists point into the
// finished image lists. The item thumbnails leave each text showing only its last piece, which
// would spoil the frames if it happened before them; ShowAllItems() puts that right later.
void CCutInfoDialog::RebuildAll()
{
    CWaitCursor wait;
    BuildTakeFrames();
    BuildItemThumbnails();
    BuildTakeThumbnails();
    FillItemList();
    FillTakeList();
    update();
}

// Hides everything once, then switches on the pieces of take 0, 1 and so on, rendering after each.
// Nothing is hidden again in between, so frame t shows takes 0 to t together. With two entries in
// m_aTakes there are three frames, as take 0 has no entry. A row whose take exceeds
// m_aTakes.size() would appear in no frame, so UpdateTakeCount() has to run after takes change.
void CCutInfoDialog::BuildTakeFrames()
{
    m_aFrames.clear();
    for (const CUT_ROW& row : m_aRows) {
        row.pObject->SetVisible(0);
        if (CCptDrawText* pText = AsText(row.pObject)) {
            SetTextCharsVisible(pText, 0, pText->GetLength(), 0);
            pText->Create();
        }
    }
    const UINT n = UINT(m_aTakes.size());
    for (UINT t = 0; t <= n; ++t) {
        for (const CUT_ROW& row : m_aRows) {
            if (row.nTake != t) continue;
            row.pObject->SetVisible(1);
            if (CCptDrawText* pText = AsText(row.pObject)) {
                SetTextCharsVisible(pText, LONG(row.nStart), PieceEnd(row, pText->GetLength()), 1);
                pText->Create();
            }
        }
        m_aFrames.push_back(RenderLayer());
    }
}

// Image i belongs to row i. For a text, all characters are hidden and just this row's piece is
// shown before its own buffer is read, so two pieces of one text get different pictures.
void CCutInfoDialog::BuildItemThumbnails()
{
    m_ilItems = CKwImageList{s_nThumbWidth, s_nThumbHeight, {}};
    for (const CUT_ROW& row : m_aRows) {
        if (CCptDrawText* pText = AsText(row.pObject)) {
            SetTextCharsVisible(pText, 0, pText->GetLength(), 0);
            SetTextCharsVisible(pText, LONG(row.nStart), PieceEnd(row, pText->GetLength()), 1);
            pText->Create();
        }
        const CKWFrameBuffer* pOwn = row.pObject->GetFrameBuffer();
        const CKWFrameBuffer copy = pOwn != nullptr ? *pOwn : CKWFrameBuffer();
        m_ilItems.images.push_back(ListImage(MakeThumbnail(&copy), true));
    }
}

void CCutInfoDialog::BuildTakeThumbnails()
{
    m_ilTakes = CKwImageList{s_nThumbWidth, s_nThumbHeight, {}};
    // Image t is frame t, the number FillTakeList() passes for row t. Black stays opaque here
    // because it is part of the rendered picture.
    for (const auto& pFrame : m_aFrames) m_ilTakes.images.push_back(ListImage(MakeThumbnail(pFrame.get()), false));
}

// Both ends are clamped to the shown text, which can be shorter than the object's own length, so
// Mid() never gets a negative count. For "AB・CD", a piece from 3 to the end gives "CD"; an object
// that is not a text gives an empty string.
CString CCutInfoDialog::PieceText(const CUT_ROW& row) const
{
    CCptDrawText* pText = AsText(row.pObject);
    if (pText == nullptr) return CString();
    const CString strShown = ShownText(pText->GetText());
    const LONG nEnd = std::min<LONG>(PieceEnd(row, pText->GetLength()), strShown.GetLength());
    const LONG nStart = std::min<LONG>(LONG(row.nStart), nEnd);
    return strShown.Mid(int(nStart), int(nEnd - nStart));
}

void CCutInfoDialog::FillItemList()
{
    const int nTop = m_lcItems.GetTopIndex();
    m_lcItems.DeleteAllItems();
    m_lcItems.SetImageList(&m_ilItems, LVSIL_SMALL);
    for (size_t i = 0; i < m_aRows.size(); ++i) {
        const CUT_ROW& row = m_aRows[i];
        const int nRow = m_lcItems.InsertItem(int(i), CString(), int(i));
        if (CCptDrawText* pText = AsText(row.pObject)) {
            m_lcItems.SetItemText(nRow, 1, Number(int(row.nStart)));
            m_lcItems.SetItemText(nRow, 2, Number(row.nEnd == UINT(-1) ? pText->GetLength() : int(row.nEnd)));
            m_lcItems.SetItemText(nRow, 3, PieceText(row));
        } else {
            m_lcItems.SetItemText(nRow, 1, u"--");
            m_lcItems.SetItemText(nRow, 2, u"--");
            m_lcItems.SetItemText(nRow, 3, u"-----");
        }
        m_lcItems.SetItemText(nRow, kCutTakeColumn, TakeName(row.nTake));
    }
    const int nLast = m_lcItems.GetItemCount() - 1;
    // Restores the scroll position by asking for the row that was last on the page: with top row 4
    // and 10 rows to a page, row 13 is brought into view, which puts row 4 on top again. A list
    // that became shorter stops at its last row, and an empty one is left alone.
    if (nLast >= 0) m_lcItems.EnsureVisible(std::min(nTop + m_lcItems.GetCountPerPage() - 1, nLast), FALSE);
}

// Row k stands for m_aTakes[k - 1]. Take 0 is where the playback starts, so it has no type or
// time. A manual take shows no time, though its nTime is kept for a return to automatic.
void CCutInfoDialog::FillTakeList()
{
    m_lcTakes.DeleteAllItems();
    m_lcTakes.SetImageList(&m_ilTakes, LVSIL_SMALL);
    m_lcTakes.InsertItem(0, TakeName(0), 0);
    for (size_t k = 1; k <= m_aTakes.size(); ++k) {
        const CUT_TAKE& take = m_aTakes[k - 1];
        const int nRow = m_lcTakes.InsertItem(int(k), TakeName(UINT(k)), int(k));
        if (take.nType == 0) {
            m_lcTakes.SetItemText(nRow, 1, u"手動");
        } else {
            m_lcTakes.SetItemText(nRow, 1, u"自動");
            m_lcTakes.SetItemText(nRow, 2, SecondsText(take.nTime));
        }
    }
}

// The highest take number in use sets the count, so rows in takes 0, 3 and 1 need three entries,
// even though take 2 is empty. Entries that remain keep their type and time, those cut off lose
// them, and new ones start as manual with time 0.
void CCutInfoDialog::UpdateTakeCount()
{
    UINT n = 0;
    for (const CUT_ROW& row : m_aRows) n = std::max(n, row.nTake);
    m_aTakes.resize(n, CUT_TAKE{0, 0});
}

void CCutInfoDialog::ShowAllItems()
{
    for (const CUT_ROW& row : m_aRows) {
        row.pObject->SetVisible(1);
        if (CCptDrawText* pText = AsText(row.pObject)) {
            SetTextCharsVisible(pText, 0, pText->GetLength(), 1);
            pText->Create();
        }
    }
}

// Also the way to give the layer's objects back their full visibility, whether or not a preview
// runs. The rendered frames are pictures of their own and stay valid.
void CCutInfoDialog::StopPreview()
{
    ShowAllItems();
    m_timer.stop();
    if (CWnd* pButton = GetDlgItem(int(IDC_CUT_PREVIEW))) pButton->SetWindowText(u"プレビュー");
    m_nPreview = s_nPreviewIdle;
    update();
}

// One step of the playback: idle, black, the frames in turn, then idle again. The timer is stopped
// at the start of every step, so a step by hand cancels the pending one and a timeout never
// repeats by itself.
void CCutInfoDialog::OnPreview()
{
    CWnd* pButton = GetDlgItem(int(IDC_CUT_PREVIEW));
    const int n = int(m_aTakes.size());
    m_timer.stop();
    if (m_nPreview == s_nPreviewIdle) {
        m_nPreview = s_nPreviewBlank;
        pButton->SetWindowText(u"開始");
        // Painted at once because the same call goes on to the next state below; with update() the
        // black would be replaced before it was ever painted.
        repaint();
        m_timer.stop();
    }
    if (m_nPreview >= n) {
        m_nPreview = s_nPreviewIdle;
        pButton->SetWindowText(u"プレビュー");
    } else {
        const int p = ++m_nPreview;
        // Frame p is on show now and m_aTakes[p] describes take p + 1, so its time is the wait
        // until that next take. A time of 15 arms 1500 ms. After the last frame there is no next
        // take and the timer stays off.
        if (p < n && m_aTakes[size_t(p)].nType == 1) {
            // A negative time arms nothing: the operator takes the next
            // take by hand.
            const long long nMs = int(m_aTakes[size_t(p)].nTime) * 100LL;
            if (nMs >= 0) m_timer.start(int(std::min<long long>(nMs, INT_MAX)));
        }
        pButton->SetWindowText(p < n ? u"TAKE" : u"終了");
    }
    update();
}

void CCutInfoDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, OnDarkCtlColor(&dc));
    const int x = m_rcPreview.left + (m_rcPreview.Width() - m_sizePreview.cx) / 2;
    const int y = m_rcPreview.top;
    if (m_nPreview == s_nPreviewBlank) {
        dc.FillSolidRect(x, y, m_sizePreview.cx, m_sizePreview.cy, RGB(0, 0, 0));
        return;
    }
    const CKWFrameBuffer* pShown = &m_fbWhole;
    if (m_nPreview >= 0) {
        // The range is checked because a paint can still come after OnDestroy() has emptied
        // m_aFrames; then only the background is drawn.
        pShown = size_t(m_nPreview) < m_aFrames.size() ? m_aFrames[size_t(m_nPreview)].get() : nullptr;
    } else {
        // When idle, the take selected in the list is shown, and without a selection the whole
        // picture.
        const int nSel = m_lcTakes.GetNextItem(-1, LVNI_SELECTED);
        if (nSel >= 0 && size_t(nSel) < m_aFrames.size()) pShown = m_aFrames[size_t(nSel)].get();
    }
    if (pShown == nullptr || pShown->IsBuffer()) return;
    const CSize size(LONG(pShown->GetWidth()), LONG(pShown->GetHeight()));
    CDib dib(pShown->GetBufferByte(), size, 32, 1);
    CDCDibPainter painter(dc);
    dib.DrawVfw(&painter, CPoint(x, y), size);
}

void CCutInfoDialog::PlaceOverCell(QWidget* pEditor, const CCutListCtrl& list, int nRow, int nColumn, int nHeight)
{
    const CRect rc = list.CellRect(nRow, nColumn);
    // The cell is in the coordinates of the list's viewport while the editor is placed in those of
    // the dialog. raise() is needed to put the editor above the list it covers.
    const QPoint pt = list.GetViewport()->mapTo(this, QPoint(rc.left, rc.top));
    pEditor->setGeometry(pt.x(), pt.y(), rc.Width(), nHeight);
    pEditor->show();
    pEditor->raise();
}

void CCutInfoDialog::OnClickItemList(int nRow, int nColumn)
{
    StopPreview();
    if (nRow < 0 || size_t(nRow) >= m_aRows.size() || nColumn != kCutTakeColumn) return;
    m_nEditRow = nRow;
    m_cbItemTake.ResetContent();
    // Offers one take more than there are rows, so every row can have a take of its own after take
    // 0: three rows give TAKE 0 to TAKE 3. The index in the list is the take number, which
    // OnSelchangeItemTake() relies on.
    for (size_t t = 0; t <= m_aRows.size(); ++t) m_cbItemTake.AddString(TakeName(UINT(t)));
    m_cbItemTake.SetCurSel(int(m_aRows[size_t(nRow)].nTake));
    const int nCell = m_lcItems.GetItemHeight();
    PlaceOverCell(&m_cbItemTake, m_lcItems, nRow, nColumn, nCell);
    m_cbItemTake.SetDroppedHeight(nCell * 6);
    m_cbItemTake.setFocus(Qt::OtherFocusReason);
    m_cbItemTake.ShowDropDown(TRUE);
}

void CCutInfoDialog::OnDblClickItemList(int nRow, int nColumn)
{
    StopPreview();
    // The take column is left out because a click there opens its drop-down list.
    if (nRow >= 0 && nColumn != kCutTakeColumn) OnSplitText();
}

void CCutInfoDialog::OnSelchangeItemTake()
{
    if (m_nEditRow < 0 || size_t(m_nEditRow) >= m_aRows.size()) return;
    const int nSel = m_cbItemTake.GetCurSel();
    if (nSel < 0) return;
    {
        CWaitCursor wait;
        // The row changes first, then the count, the frames and their thumbnails, each built from
        // the one before. Item thumbnails are not redone, since moving a piece to another take
        // does not change its picture.
        m_aRows[size_t(m_nEditRow)].nTake = UINT(nSel);
        UpdateTakeCount();
        BuildTakeFrames();
        BuildTakeThumbnails();
        FillItemList();
        FillTakeList();
    }
    update();
    // Moving the focus away is what closes the editor: the event filter sees the loss and calls
    // OnKillFocusItemTake().
    m_lcItems.setFocus(Qt::OtherFocusReason);
}

void CCutInfoDialog::OnKillFocusItemTake()
{
    m_nEditRow = -1;
    m_cbItemTake.hide();
}

void CCutInfoDialog::OnClickTakeList(int nRow, int nColumn)
{
    StopPreview();
    if (nRow < 1 || size_t(nRow) > m_aTakes.size()) return;
    const CUT_TAKE& take = m_aTakes[size_t(nRow - 1)];
    const int nCell = m_lcTakes.GetItemHeight();
    if (nColumn == 1) {
        // The three in-place editors share m_nEditRow. Here it is an index into m_aTakes, one less
        // than the list row, while for the item list it is an index into m_aRows.
        m_nEditRow = nRow - 1;
        m_cbTakeType.SetCurSel(int(take.nType));
        PlaceOverCell(&m_cbTakeType, m_lcTakes, nRow, nColumn, nCell);
        m_cbTakeType.SetDroppedHeight(nCell * 4);
        m_cbTakeType.setFocus(Qt::OtherFocusReason);
        m_cbTakeType.ShowDropDown(TRUE);
    } else if (nColumn == 2 && take.nType == 1) {
        m_nEditRow = nRow - 1;
        ShowTakeTime(take.nTime);
        PlaceOverCell(&m_edTakeTime, m_lcTakes, nRow, nColumn, nCell);
        m_edTakeTime.setFocus(Qt::OtherFocusReason);
        m_edTakeTime.GetField()->setFocus(Qt::OtherFocusReason);
    }
}

void CCutInfoDialog::ShowTakeTime(UINT nTime)
{
    m_edTakeTime.SetWindowText(SecondsText(nTime));
    m_edTakeTime.SetSel(0, -1);
}

void CCutInfoDialog::OnSelchangeTakeType()
{
    if (m_nEditRow < 0 || size_t(m_nEditRow) >= m_aTakes.size()) return;
    const int nSel = m_cbTakeType.GetCurSel();
    if (nSel < 0) return;
    m_aTakes[size_t(m_nEditRow)].nType = nSel == 0 ? 0 : 1;
    // Only the list needs refilling: type and time steer the playback and do not enter the
    // rendered frames.
    FillTakeList();
    m_lcTakes.setFocus(Qt::OtherFocusReason);
}

void CCutInfoDialog::OnKillFocusTakeType()
{
    m_nEditRow = -1;
    m_cbTakeType.hide();
}

// Losing the focus is what stores the time, however it comes about. An m_nEditRow out of range
// stores nothing and just hides the field.
void CCutInfoDialog::OnKillFocusTakeTime()
{
    if (m_nEditRow >= 0 && size_t(m_nEditRow) < m_aTakes.size()) {
        // Seconds as the C library reads a number: "1.5秒" is 1.5, a text
        // without a number 0; a negative time is kept as typed.
        const double dSeconds = _wtof(m_edTakeTime.GetText().GetString());
        // Cut to whole tenths: 1.25 is kept as 12 and shown as "1.2秒". The conversion goes through
        // int because a negative double has no defined conversion to an unsigned type.
        m_aTakes[size_t(m_nEditRow)].nTime = UINT(int(dSeconds * 10));
        FillTakeList();
    }
    m_nEditRow = -1;
    m_edTakeTime.hide();
}

void CCutInfoDialog::OnSplitText()
{
    StopPreview();
    const int nSel = m_lcItems.GetNextItem(-1, LVNI_SELECTED);
    if (nSel < 0 || size_t(nSel) >= m_aRows.size()) return;
    CCptDrawObject* pObject = m_aRows[size_t(nSel)].pObject;
    CCptDrawText* pText = AsText(pObject);
    if (pText == nullptr) return;
    // Finds the first row of the object, which may lie before the selected one. The search needs
    // no bound, as the selected row itself holds the object.
    size_t a = 0;
    while (m_aRows[a].pObject != pObject) ++a;
    const UINT t0 = m_aRows[a].nTake;
    const UINT nNumber = m_aRows[a].nNumber;
    const CString strShown = ShownText(pText->GetText());

    CCutTextDialog dlg(this);
    dlg.m_strText = strShown;
    for (const CUT_ROW& row : m_aRows)
        if (row.pObject == pObject && row.nStart != 0) dlg.m_aSplits.push_back(row.nStart);
    if (dlg.DoModal() != IDOK) return;

    // A piece that starts where an old one did keeps that piece's take;
    // a new one follows the piece before it.
    const std::vector<UINT>& splits = dlg.m_aSplits;
    // takes[i] is the take of the piece that starts at splits[i]. With t0 = 0, splits at 2 and 4,
    // and an old piece at 4 in take 5, the result is 1 and 5.
    std::vector<UINT> takes;
    UINT nPrevious = t0;
    for (UINT s : splits) {
        UINT nTake = nPrevious + 1;
        for (const CUT_ROW& row : m_aRows)
            if (row.pObject == pObject && row.nStart == s && row.nTake != UINT(-1)) {
                nTake = row.nTake;
                break;
            }
        takes.push_back(nTake);
        nPrevious = nTake;
    }
    std::erase_if(m_aRows, [pObject](const CUT_ROW& row) { return row.pObject == pObject; });
    // Counted while the text's rows are out: entries above the highest take of the other rows are
    // dropped here, and the count after the insertion adds them again as manual with time 0.
    UpdateTakeCount();
    const UINT nLength = UINT(strShown.GetLength());
    std::vector<CUT_ROW> pieces;
    UINT nStart = 0, nTake = t0;
    // Cuts the text at each split, which relies on the positions being in ascending order. A
    // length of 6 with splits 2 and 4 gives 0-2, 2-4 and 4-6; without splits one piece covers the
    // whole text. The last piece ends at the actual length, not at -1.
    for (size_t i = 0; i < splits.size(); ++i) {
        pieces.push_back({pObject, nNumber, nStart, splits[i], nTake});
        nStart = splits[i];
        nTake = takes[i];
    }
    pieces.push_back({pObject, nNumber, nStart, nLength, nTake});
    // The pieces go in as one block where the object's first row was, even if its rows were apart
    // before.
    m_aRows.insert(m_aRows.begin() + std::ptrdiff_t(std::min(a, m_aRows.size())), pieces.begin(), pieces.end());
    UpdateTakeCount();
    RebuildAll();
}

BOOL CCutInfoDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_CUT_SPLIT: OnSplitText(); return TRUE;
    case IDC_CUT_PREVIEW: OnPreview(); return TRUE;
    case 3826:
    case 3827:
    case 3828: return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CCutInfoDialog::keyPressEvent(QKeyEvent* pEvent)
{
    // Enter and Escape belong to the in-place editors; the dialog closes
    // only by its buttons.
    const int nKey = pEvent->key();
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape) {
        pEvent->accept();
        return;
    }
    CKwTemplateDialog::keyPressEvent(pEvent);
}

bool CCutInfoDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const bool bTime = pWatched == m_edTakeTime.GetField();
    if (pEvent->type() == QEvent::FocusOut) {
        // An open drop-down list takes the focus from its box, so a loss of focus while it is
        // dropped must not hide the editor.
        if (pWatched == &m_cbItemTake && !m_cbItemTake.GetDroppedState()) OnKillFocusItemTake();
        else if (pWatched == &m_cbTakeType && !m_cbTakeType.GetDroppedState()) OnKillFocusTakeType();
        else if (bTime) OnKillFocusTakeTime();
    } else if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::ShortcutOverride) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        const bool bEnter = nKey == Qt::Key_Return || nKey == Qt::Key_Enter;
        // Accepting the ShortcutOverride makes Qt deliver the key as an ordinary KeyPress, which
        // is then handled here and kept from the dialog. In the two drop-down boxes the key is
        // swallowed with no further effect.
        if (bEnter || nKey == Qt::Key_Escape) {
            if (pEvent->type() == QEvent::KeyPress) {
                if (bTime) {
                    // Escape puts the stored time back into the field before the focus moves. The
                    // loss of focus then stores what the field holds, so 15 is written as "1.5秒"
                    // and read back as 15; with Enter the typed text is stored instead.
                    if (!bEnter && m_nEditRow >= 0 && size_t(m_nEditRow) < m_aTakes.size())
                        ShowTakeTime(m_aTakes[size_t(m_nEditRow)].nTime);
                    m_lcTakes.setFocus(Qt::OtherFocusReason);
                }
            }
            pEvent->accept();
            return true;
        }
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}

void CCutInfoDialog::OnOK()
{
    OnDestroy();
    CKwTemplateDialog::OnOK();
}

void CCutInfoDialog::OnCancel()
{
    // Restores the visibility of the objects only; changes made to m_aRows and m_aTakes remain.
    OnDestroy();
    CKwTemplateDialog::OnCancel();
}

// Can be reached twice for one closing, from OnOK() or OnCancel() and again from DoModal(), and
// acts just the first time. OnInitDialog() clears the flag for the next run.
void CCutInfoDialog::OnDestroy()
{
    if (m_bClosed) return;
    m_bClosed = true;
    StopPreview();
    m_aFrames.clear();
}
