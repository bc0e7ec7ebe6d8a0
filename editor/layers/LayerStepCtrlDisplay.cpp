// What the timeline shows: the items of every column, plane and gap as
// one painted surface, the pictures composed from the caption's layers,
// the take widgets of the gaps and the owner-drawn rows of its menus.
#include "editor/layers/LayerStepCtrl.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PngResource.h"
#include "editor/document/FrameBufferImage.h"
#include "editor/layers/EffectPatternTable.h"
#include "editor/layers/LayerStepDialog.h"
#include "engine/layers/Layer.h"
#include "engine/primitives/KWFillter.h"
#include "engine/primitives/KWRound.h"
#include "platform/CrtNumbers.h"
#include "platform/KeyState.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Menu.h"
#include "raster/KWFrameBuffer.h"

namespace {

constexpr UINT ID_FRAME = 3100;
constexpr UINT ID_PICTURE = 3200;
constexpr UINT ID_NAME = 3300;
// Item ids from here to the gap marks, and the names before them, come in blocks of 200: base +
// 100 * plane index + column. 3842 is the in-effect icon at plane index 1, column 42. GetItem
// relies on each block ending where the next begins.
constexpr UINT ID_CELL = 3500;
constexpr UINT ID_IN = 3700;
constexpr UINT ID_ACT = 3900;
constexpr UINT ID_OUT = 4100;
constexpr UINT ID_STATE = 4300;
constexpr UINT ID_GAP_MARK = 4500;
constexpr UINT ID_TAKE_ICON = 4600;
constexpr UINT ID_TAKE_MENU = 4700;
constexpr UINT ID_TAKE_EDIT = 4800;
constexpr int kColumns = CLayerStepCtrl::COLUMN_MAX;
// Gap g lies between columns g and g + 1, so the last column has none and gap ids end at base +
// 98.
constexpr int kGaps = kColumns - 1;

constexpr COLORREF CR_BACK = RGB(85, 85, 85);
// A COLORREF holds blue in the high byte and red in the low one: 0xFFBF00 is red 0, green 191,
// blue 255, a light blue. FB_PICTURE_BACK is a frame buffer pixel instead, with its alpha in the
// top byte.
constexpr COLORREF CR_DARK = 0x282828;
constexpr COLORREF CR_FRAME_LINE = 0xFFBF00;
constexpr DWORD FB_PICTURE_BACK = 0xFF141414;

struct StateLook {
    const char16_t* pszText;
    COLORREF crBack;
};
// By cell state: empty, IN, ACT, stay, OUT, blank.
constexpr StateLook kStateLooks[] = {
    {u"--", CR_DARK}, {u"I N", 0x8080FF}, {u"ACT", 0x80FF80}, {u"   ", 0x80FFFF}, {u"OUT", 0xFF8080}, {u"--", CR_DARK},
};

// Indexed by take type 0 to 4; type 0 has no picture. TrackTakeMenu indexes the same table by
// command id less 37904.
constexpr UINT kTakeImages[] = {0, 21381, 21382, 21383, 21384};

// An effect's picture, as every pane shows it.
UINT EffectIcon(int nType, int nPattern) { return EffectPatternPng(nType, nPattern); }

// Keeps the rectangle and background, so a hidden item can be shown again without a new
// PlaceItems. Text and image have to be set afresh by whoever shows it.
void Hide(STEP_VIEW_ITEM& item)
{
    item.bShown = FALSE;
    item.strText.Empty();
    item.nImage = 0;
}

// The take edit swallows what is not a digit while it takes digits only.
class CDigitsOnly : public QObject {
public:
    using QObject::QObject;
    // Switched by DrawTake: on for take types 2 to 4, off for the rest, whose text is not a frame
    // count.
    bool m_bOn = false;

protected:
    // Returning true swallows the key. A key without text or with unprintable text, such as an
    // arrow or Backspace, still reaches the edit; "7" passes and "a" is dropped.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (m_bOn && pEvent->type() == QEvent::KeyPress) {
            const auto* pKey = static_cast<QKeyEvent*>(pEvent);
            const QString text = pKey->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit()) return true;
        }
        return QObject::eventFilter(pWatched, pEvent);
    }
};

} // namespace

// Everything the timeline shows, as opposed to the grid it is derived from. It is created in
// OnInitDialog, so methods that may run earlier test m_pView first. Item rectangles are in
// timeline coordinates, with column 0 at x = 0; painting and hit tests apply the scroll offset.
struct CLayerStepCtrl::CView {
    struct Plane {
        STEP_VIEW_ITEM name, cell, in, act, out, state;
        CKWFrameBuffer fbCell;
    };
    struct Column {
        STEP_VIEW_ITEM frame, picture, mark, takeIcon;
        CKWFrameBuffer fbPicture;
        Plane plane[2];
    };
    Column col[kColumns];
    // Three parallel vectors indexed by gap. They hold plain pointers and delete nothing
    // themselves; an entry added to one must be added to the others.
    std::vector<CCptDrawButton*> buttons;
    std::vector<CCptDrawEdit*> edits;
    std::vector<CDigitsOnly*> digits;
    // Layer pictures by layer and size: a dialog run renders each once.
    std::map<std::tuple<const CLayer*, DWORD, DWORD>, CKWFrameBuffer> pictures;
    std::map<UINT, std::unique_ptr<CImage>> images;
    // Counts misses of the picture cache, including those that yielded an empty picture.
    int nRenders = 0;
    // Set once PlaceItems has given the items their rectangles; painting of items and both hit
    // tests wait for it.
    bool bPlaced = false;

    // Loads a PNG on first use. A failed load is kept as a null entry, so it is not tried again at
    // every paint. Entries are not removed while the view lives, so the returned pointer stays
    // valid that long.
    const CImage* Image(UINT nID)
    {
        if (nID == 0) return nullptr;
        auto it = images.find(nID);
        if (it == images.end()) {
            auto pImage = std::make_unique<CImage>();
            if (LoadPngResource(nID, pImage.get()) == 0) pImage.reset();
            it = images.emplace(nID, std::move(pImage)).first;
        }
        return it->second.get();
    }
};

namespace {

// The text of a take edit for a take type and wait.
CString TakeText(int nType, int nWait)
{
    // Type 3 with a wait of 45 gives "45frm". Type 1 ignores the wait, and type 0 or a type out of
    // range leaves the edit empty.
    if (nType == 1) return u"TAKE";
    if (nType >= 2 && nType <= 4) {
        CString str;
        str.Format(u"%d%s", nWait, u"frm");
        return str;
    }
    return CString();
}

} // namespace

CLayerStepCtrl::CLayerStepCtrl(CLayerStepDialog* pDialog)
    : CDialogEx(234, CSize{0, 0}, u"Meiryo UI", 9), m_pDialog(pDialog)
{
}

// Defaulted here, not in the header, because unique_ptr needs the complete CView to delete it.
CLayerStepCtrl::~CLayerStepCtrl() = default;

// ---- items -------------------------------------------------------------------

const STEP_VIEW_ITEM* CLayerStepCtrl::GetItem(UINT nID) const
{
    if (!m_pView) return nullptr;
    const CView& v = *m_pView;
    // Splits an id offset into plane and column: 4042 - 3900 = 142 is plane index 1, column 42.
    // The ranges tested below are exactly 200 ids wide, so the null answer cannot occur for them
    // and the results are dereferenced untested.
    auto cellOf = [&](UINT nBase) -> const CView::Plane* {
        const UINT n = nID - nBase;
        return n < 2 * kColumns ? &v.col[n % kColumns].plane[n / kColumns] : nullptr;
    };
    if (nID >= ID_FRAME && nID < ID_FRAME + kColumns) return &v.col[nID - ID_FRAME].frame;
    if (nID >= ID_PICTURE && nID < ID_PICTURE + kColumns) return &v.col[nID - ID_PICTURE].picture;
    if (nID >= ID_NAME && nID < ID_CELL) return &cellOf(ID_NAME)->name;
    if (nID >= ID_CELL && nID < ID_IN) return &cellOf(ID_CELL)->cell;
    if (nID >= ID_IN && nID < ID_ACT) return &cellOf(ID_IN)->in;
    if (nID >= ID_ACT && nID < ID_OUT) return &cellOf(ID_ACT)->act;
    if (nID >= ID_OUT && nID < ID_STATE) return &cellOf(ID_OUT)->out;
    if (nID >= ID_STATE && nID < ID_GAP_MARK) return &cellOf(ID_STATE)->state;
    // Both gap ranges stop at 99 entries, so 4599 and 4699 fall through to null.
    if (nID >= ID_GAP_MARK && nID < ID_GAP_MARK + kGaps) return &v.col[nID - ID_GAP_MARK].mark;
    if (nID >= ID_TAKE_ICON && nID < ID_TAKE_ICON + kGaps) return &v.col[nID - ID_TAKE_ICON].takeIcon;
    return nullptr;
}

const CKWFrameBuffer* CLayerStepCtrl::GetItemPicture(UINT nID) const
{
    // An item that is found implies that m_pView exists, so it is not tested again below. A hidden
    // item answers null even if its buffer still holds pixels.
    const STEP_VIEW_ITEM* pItem = GetItem(nID);
    if (pItem == nullptr || !pItem->bShown) return nullptr;
    if (nID >= ID_PICTURE && nID < ID_PICTURE + kColumns) return &m_pView->col[nID - ID_PICTURE].fbPicture;
    if (nID >= ID_CELL && nID < ID_IN) {
        const UINT n = nID - ID_CELL;
        return &m_pView->col[n % kColumns].plane[n / kColumns].fbCell;
    }
    return nullptr;
}

CCptDrawButton* CLayerStepCtrl::GetTakeButton(int nGap) const
{
    return m_pView && nGap >= 0 && nGap < static_cast<int>(m_pView->buttons.size()) ? m_pView->buttons[size_t(nGap)] : nullptr;
}

CCptDrawEdit* CLayerStepCtrl::GetTakeEdit(int nGap) const
{
    return m_pView && nGap >= 0 && nGap < static_cast<int>(m_pView->edits.size()) ? m_pView->edits[size_t(nGap)] : nullptr;
}

int CLayerStepCtrl::GetRenderCount() const { return m_pView ? m_pView->nRenders : 0; }

// Builds the view and one hidden button and edit per gap. Nothing has a position yet: PlaceItems
// supplies the geometry, and DrawTake decides which widgets appear.
BOOL CLayerStepCtrl::OnInitDialog()
{
    m_pView = std::make_unique<CView>();
    CView& v = *m_pView;
    for (int g = 0; g < kGaps; ++g) {
        auto* pButton = new CCptDrawButton(this, BS_PUSHBUTTON);
        pButton->SetDlgCtrlID(static_cast<int>(ID_TAKE_MENU) + g);
        pButton->SetWindowText(u"...");
        pButton->setFont(font());
        pButton->hide();
        // A click takes the same path as any other command, as id 4700 + gap. The gap is captured
        // by value because the loop variable is gone by the time the handler runs.
        pButton->SetNotifyHandler([this, g](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(ID_TAKE_MENU + static_cast<UINT>(g));
        });
        auto* pEdit = new CCptDrawEdit(this, ES_AUTOHSCROLL);
        pEdit->SetDlgCtrlID(static_cast<int>(ID_TAKE_EDIT) + g);
        pEdit->setFont(font());
        pEdit->hide();
        // The edit is the filter's QObject parent and deletes it, so the digits vector must not.
        auto* pDigits = new CDigitsOnly(pEdit);
        if (auto* pLine = qobject_cast<QLineEdit*>(pEdit->GetField())) {
            pLine->installEventFilter(pDigits);
            // textEdited reports typing by the user but not text set through QLineEdit::setText,
            // unlike textChanged. Connecting the latter would make a programmatic refresh look
            // like an edit of the wait.
            QObject::connect(pLine, &QLineEdit::textEdited, this,
                             [this, g](const QString& text) { OnChangeTakeWait(g, CString(text.toStdU16String())); });
        }
        // All three are stored even if the field is no QLineEdit, so one gap index fits every
        // vector.
        v.buttons.push_back(pButton);
        v.edits.push_back(pEdit);
        v.digits.push_back(pDigits);
    }
    // Without tracking, Qt delivers mouse moves only while a button is held.
    setMouseTracking(true);
    return TRUE;
}

// Computes the fixed layout from the sizes the dialog has set, so those must be final before the
// call. From the top come the column pictures, plane 1, the take row and plane 2. With D = 20, R =
// 24 and H = 70, plane 1 has its name at 70, pictures at 90 and states at 130; the take row is at
// 150; plane 2 has its states at 174, pictures at 194 and name at 234.
void CLayerStepCtrl::PlaceItems()
{
    if (!m_pView) return;
    CView& v = *m_pView;
    const int J = m_nColumnWidth, D = m_nCellHeight, F = m_nPictureWidth, G = m_nIconWidth;
    const int H = 3 * g_nRowHeight - g_nBorderX;
    const int R = g_nRowHeight;
    for (int c = 0; c < kColumns; ++c) {
        CView::Column& col = v.col[c];
        const int L = c * J;
        col.frame.rc = CRect(L, 0, L + J, H);
        // g_nBorderY is the horizontal margin here and g_nBorderX the vertical one, the same
        // pairing MakePicture uses for its inner picture.
        col.picture.rc = CRect(L + g_nBorderY, g_nBorderX, L + J - g_nBorderY, g_nBorderX + 3 * D);
        const int aTop[2] = {H, H + 4 * D + R};
        for (int p = 0; p < 2; ++p) {
            CView::Plane& pl = col.plane[p];
            // Plane 2 mirrors plane 1 about the take row.
            const int yName = p == 0 ? aTop[0] : aTop[1] + 3 * D;
            const int yPicture = p == 0 ? aTop[0] + D : aTop[1] + D;
            const int yState = p == 0 ? aTop[0] + 3 * D : aTop[1];
            pl.name.rc = CRect(L, yName, L + F + G, yName + D);
            pl.cell.rc = CRect(L, yPicture, L + F, yPicture + 2 * D);
            pl.in.rc = CRect(L + F, yPicture, L + F + G, yPicture + D);
            pl.act.rc = CRect(L + F, yPicture + D, L + F + G, yPicture + 2 * D);
            pl.out.rc = CRect(L + F + G, yPicture, L + F + 2 * G, yPicture + D);
            // A starting width for a single cell; DrawColumn sets the right edge again to the
            // length of the run.
            pl.state.rc = CRect(L, yState, L + F + G, yState + D);
        }
        if (c < kGaps) {
            // B is the boundary between the two columns: the mark ends there and the take icon
            // begins there. With J = 100 and G = 20, gap 0 has its mark at 80 to 100 and its icon
            // at 100 to 120.
            const int B = (c + 1) * J, y = H + 4 * D;
            col.mark.rc = CRect(B - G, y, B, y + D);
            col.takeIcon.rc = CRect(B, y, B + G, y + D);
        }
    }
    v.bPlaced = true;
    // The rectangles above ignore scrolling, but the take widgets are real children and need
    // client positions, which ScrollTo gives them.
    ScrollTo(m_nScrollX);
}

void CLayerStepCtrl::ScrollTo(int nScrollX)
{
    // Stored before the view is tested, so an offset set early is still applied when PlaceItems
    // runs.
    m_nScrollX = nScrollX;
    if (!m_pView) return;
    const int J = m_nColumnWidth, D = m_nCellHeight, G = m_nIconWidth;
    // The same take row as in PlaceItems; the two formulas have to change together or the widgets
    // leave the row of their icons.
    const int y = 3 * g_nRowHeight - g_nBorderX + 4 * D;
    for (int g = 0; g < static_cast<int>(m_pView->buttons.size()); ++g) {
        // Only the real widgets move; painted items get the offset when they are painted or hit.
        // With J = 100, G = 20, a cell width of 30 and a scroll of 50, gap 0 has its button at x =
        // 70 and its edit at 100.
        const int B = (g + 1) * J - m_nScrollX;
        m_pView->buttons[size_t(g)]->setGeometry(B + G, y, g_nCellWidth, g_nRowHeight);
        m_pView->edits[size_t(g)]->setGeometry(B + G + g_nCellWidth, y, 2 * G, g_nRowHeight);
    }
    update();
}

// ---- drawing the grid --------------------------------------------------------

void CLayerStepCtrl::RedrawAll()
{
    if (!m_pView) return;
    for (int c = 0; c < kColumns; ++c) DrawColumn(c);
    // The thumbnail frame is set here and not in DrawColumn, so redrawing single columns does not
    // move it. A thumbnail column of -1 matches no column and leaves all frames hidden.
    for (int c = 0; c < kColumns; ++c) m_pView->col[c].frame.bShown = c == m_nThumbnailColumn ? TRUE : FALSE;
    update();
}

// Derives the items of one column from the grid, without touching other columns' items except the
// take of the gap before it. The result also depends on neighbours: the run a cell belongs to, the
// mark before the column and the layers after it. An edit that changes any of these must redraw
// the affected columns too.
void CLayerStepCtrl::DrawColumn(int nColumn)
{
    if (!m_pView || nColumn < 0 || nColumn >= kColumns) return;
    CView::Column& col = m_pView->col[nColumn];
    const LAYER_STEP_COLUMN& g = m_aGrid[nColumn];
    const int J = m_nColumnWidth, D = m_nCellHeight;
    // Set when either plane draws a cell picture; only then is the column's combined picture
    // composed.
    bool bPictured = false;
    for (int p = 0; p < 2; ++p) {
        CView::Plane& pl = col.plane[p];
        const int32_t nNo = g.nLayerNo[p];
        auto clearCell = [&] {
            for (STEP_VIEW_ITEM* pItem : {&pl.name, &pl.cell, &pl.in, &pl.act, &pl.out}) Hide(*pItem);
        };
        // Resets the size and colour as well as the text, because the label may still have the
        // width and look of a longer run that started here before.
        auto oneCellLabel = [&](bool bShow, const char16_t* pszText) {
            pl.state.rc.right = pl.state.rc.left + J;
            pl.state.rc.bottom = pl.state.rc.top + D;
            pl.state.crBack = CR_DARK;
            pl.state.strText = bShow ? pszText : u"";
            pl.state.bShown = bShow ? TRUE : FALSE;
        };
        if (nNo == 0) {
            clearCell();
            // The "--" labels run to one column past the plane's last used one: with column 4 as
            // the last, columns 0 to 5 show them. HitTest skips hidden labels, so this extra cell
            // is what lets the user reach the next free column.
            oneCellLabel(nColumn <= GetPlaneLastUsedColumn(p) + 1, u"--");
            continue;
        }
        // The defaults make the cell a run of its own in case GetRun finds none.
        int nFirst = nColumn, nLength = 1;
        GetRun(p, nColumn, nFirst, nLength);
        if (nNo == LAYER_BLANK) {
            clearCell();
            // A run of blanks shows one label, one cell wide, in its first column.
            oneCellLabel(nFirst == nColumn, u"--");
            continue;
        }
        CLayer* pLayer = GetListLayer(nNo);
        // A number outside the list leaves this plane of the column without any item.
        if (pLayer == nullptr) {
            clearCell();
            oneCellLabel(false, u"");
            continue;
        }
        const bool bStart = nFirst == nColumn;
        const int32_t nState = g.nState[p];
        // Name, picture and effect icons belong to the first cell of a layer's IN run; later
        // phases show just their state label, apart from the marked case below.
        if (bStart && nState == STEP_IN) {
            pl.name.strText = pLayer->GetTitle();
            pl.name.bShown = TRUE;
        } else {
            Hide(pl.name);
        }
        // The mark that keeps the other plane's layer showing. After a gap with it the composition
        // here changes, so the cell gets a picture even in the middle of a run: with mark 2 in
        // column 4, plane index 0 is pictured again in column 5.
        const int32_t nOtherMark = p == 0 ? 2 : 1;
        if (bStart && nState == STEP_IN) {
            DrawCellImage(nColumn, p);
            bPictured = true;
            pl.in.nImage = EffectIcon(pLayer->GetInEffectType(), pLayer->GetInEffectPattern());
            pl.act.nImage = GetLayerActionIcon(pLayer);
            pl.out.nImage = EffectIcon(pLayer->GetOutEffectType(), pLayer->GetOutEffectPattern());
            for (STEP_VIEW_ITEM* pItem : {&pl.in, &pl.act, &pl.out}) pItem->bShown = pItem->nImage != 0 ? TRUE : FALSE;
        } else if (nColumn > 0 && m_aGrid[nColumn - 1].nMark == nOtherMark) {
            DrawCellImage(nColumn, p);
            bPictured = true;
            for (STEP_VIEW_ITEM* pItem : {&pl.in, &pl.act, &pl.out}) Hide(*pItem);
        } else {
            for (STEP_VIEW_ITEM* pItem : {&pl.cell, &pl.in, &pl.act, &pl.out}) Hide(*pItem);
        }
        if (bStart) {
            // A state outside the table falls back to the look of an empty cell.
            const StateLook& look = kStateLooks[nState >= 0 && nState <= STEP_BLANK ? nState : 0];
            // One label spans the run: length 3 from x = 200 with J = 100 reaches to 500. The
            // run's other columns hide theirs, so a hit anywhere on it yields the first column.
            pl.state.rc.right = pl.state.rc.left + nLength * J;
            pl.state.rc.bottom = pl.state.rc.top + D;
            pl.state.strText = look.pszText;
            pl.state.crBack = look.crBack;
            pl.state.bShown = TRUE;
        } else {
            oneCellLabel(false, u"");
        }
    }
    if (nColumn < kGaps) {
        const LAYER_STEP_COLUMN& next = m_aGrid[nColumn + 1];
        // A plane leaves when it is staying here and the next column holds another number, which
        // includes none and blank. Without such a plane the gap offers no mark.
        auto leaves = [&](int p) { return g.nState[p] == STEP_STAY && next.nLayerNo[p] != g.nLayerNo[p]; };
        STEP_VIEW_ITEM& mark = col.mark;
        if (leaves(0) || leaves(1)) {
            mark.bShown = TRUE;
            // The picture depends on the marked plane and on whether the opposite plane is staying
            // too. With mark 0 the item is shown without an image, so ItemAt can still find it.
            if (g.nMark == 1) mark.nImage = g.nState[1] == STEP_STAY ? 20753 : 20754;
            else if (g.nMark == 2) mark.nImage = g.nState[0] == STEP_STAY ? 20755 : 20756;
            else mark.nImage = 0;
        } else {
            Hide(mark);
        }
    }
    DrawTake(nColumn);
    if (bPictured) {
        DrawColumnImage(nColumn);
    } else {
        Hide(col.picture);
        // Frees the old pixels along with hiding the item, so an unpictured column holds no
        // buffer.
        col.fbPicture.DeleteFrameBuffer();
    }
    update();
}

// A column's take is shown in the gap before it: column 3 uses gap 2, that is icon 4602, button
// 4702 and edit 4802. Column 0 has no gap before it and returns at once.
void CLayerStepCtrl::DrawTake(int nColumn)
{
    if (!m_pView || nColumn < 1 || nColumn >= kColumns) return;
    const int nGap = nColumn - 1;
    STEP_VIEW_ITEM& icon = m_pView->col[nGap].takeIcon;
    CCptDrawButton* pButton = m_pView->buttons[size_t(nGap)];
    CCptDrawEdit* pEdit = m_pView->edits[size_t(nGap)];
    if (!IsPhaseStart(nColumn, 0) && !IsPhaseStart(nColumn, 1)) {
        Hide(icon);
        pButton->hide();
        pEdit->hide();
        update();
        return;
    }
    const LAYER_STEP_COLUMN& col = m_aGrid[nColumn];
    const int t = col.nTakeType;
    icon.nImage = t >= 0 && t <= 4 ? kTakeImages[t] : 0;
    // Shown for type 0 too, as a plain box without an image.
    icon.bShown = TRUE;
    const bool bTyped = t >= 2 && t <= 4;
    // Types 2 to 4 can be typed into, type 1 is enabled but read-only, and type 0 is disabled.
    pEdit->SetReadOnly(bTyped ? FALSE : TRUE);
    m_pView->digits[size_t(nGap)]->m_bOn = bTyped;
    pEdit->EnableWindow(t >= 1 && t <= 4 ? TRUE : FALSE);
    pEdit->SetWindowText(TakeText(t, col.nTakeWait));
    if (bTyped) {
        // Selects the new text, so this must follow SetWindowText; the next digit typed then
        // replaces "45frm" as a whole.
        pEdit->SetSel(0, -1);
        pEdit->ScrollCaret();
        pEdit->DetachInputMethod();
    }
    pButton->show();
    pEdit->show();
    update();
}

void CLayerStepCtrl::FocusTakeEdit(int nGap)
{
    if (CCptDrawEdit* pEdit = GetTakeEdit(nGap)) pEdit->setFocus(Qt::OtherFocusReason);
}

// ---- pictures ----------------------------------------------------------------

void CLayerStepCtrl::DrawLayerImage(CKWFrameBuffer& fb, CLayer* pLayer)
{
    if (pLayer == nullptr || !m_pView || fb.GetWidth() == 0 || fb.GetHeight() == 0) return;
    // The key is the layer's address and the size, not its content: a layer keeps its first
    // picture at a given size for as long as the view lives.
    const auto key = std::make_tuple(static_cast<const CLayer*>(pLayer), fb.GetWidth(), fb.GetHeight());
    auto it = m_pView->pictures.find(key);
    if (it == m_pView->pictures.end()) {
        const LONG w = static_cast<LONG>(fb.GetWidth()), h = static_cast<LONG>(fb.GetHeight());
        CKWFrameBuffer picture;
        if (pLayer->GetLayerMode() == 2 && pLayer->Get3DSceneCapFrame() != 0 && m_p3DCommon != nullptr) {
            picture.CreateFrameBuffer(w, h, 1);
            // The scene exists just for this capture: it must be created before it and deleted
            // after it, or it would outlive the rendering.
            pLayer->Create3DScene(1, 1, m_p3DCommon, m_pDummyFb);
            pLayer->Capture3DScene(&picture, m_p3DCommon, static_cast<UINT>(w), static_cast<UINT>(h),
                                   pLayer->Get3DSceneCapFrame());
            pLayer->Delete3DScene(m_p3DCommon);
        } else if (CKWFrameBuffer* pSrc = pLayer->GetLayerFb2(m_p3DCommon, m_pDummyFb, 0, 0, 1, 0)) {
            // A source of the right size is copied as it is; any other is scaled to the requested
            // size.
            if (pSrc->GetWidth() == fb.GetWidth() && pSrc->GetHeight() == fb.GetHeight()) picture = *pSrc;
            else pSrc->SizeChange(&picture, w, h);
        }
        ++m_pView->nRenders;
        // Stored even when nothing was rendered. The empty picture then stops further attempts,
        // and the width test below skips its copy.
        it = m_pView->pictures.emplace(key, std::move(picture)).first;
    }
    CKWFrameBuffer& picture = it->second;
    if (picture.GetWidth() == 0) return;
    fb.FbCopy(&picture, 0, 0, static_cast<LONG>(picture.GetWidth()), static_cast<LONG>(picture.GetHeight()), 0, 0, 1);
}

// Draws into fb from back to front what the cell shows, calling itself for what lies beneath or
// above. Each such call goes to an earlier column, so the recursion ends. Say plane index 0 holds
// layer 3 in columns 4 to 6, and column 3 has plane index 1 staying with mark 2: composing column
// 5 first draws column 3 of plane index 1, then layer 3 over it.
void CLayerStepCtrl::ComposeCell(CKWFrameBuffer& fb, int nColumn, int nPlane)
{
    if (nColumn < 0 || nColumn >= kColumns || nPlane < 0 || nPlane > 1) return;
    const int32_t nNo = m_aGrid[nColumn].nLayerNo[nPlane];
    // What the other plane keeps showing under a mark lies beneath plane 1.
    if (nPlane == 0)
        for (int k = 1; k <= nColumn; ++k)
            if (m_aGrid[k].nLayerNo[0] == nNo && m_aGrid[k - 1].nState[1] == STEP_STAY && m_aGrid[k - 1].nMark == 2)
                ComposeCell(fb, k - 1, 1);
    CLayer* pLayer = GetListLayer(nNo);
    if (pLayer == nullptr) return;
    // Some layers let the picture before them show through, so the previous cell of the plane is
    // drawn first. Inside a run this steps back through the layer's own cells: for a layer in
    // columns 4 to 6, column 6 leads to 5, 4 and then 3, where the preceding content lies.
    if (nColumn > 0) {
        const bool b3DBack = pLayer->GetLayerMode() == 2 && pLayer->Get3DBackCopy() != 0;
        const bool bSlideOver = pLayer->GetLayerMode() == 0 && pLayer->GetInEffectType() == 6 && pLayer->GetInEffectDir() == 1;
        if (b3DBack || bSlideOver) ComposeCell(fb, nColumn - 1, nPlane);
    }
    DrawLayerImage(fb, pLayer);
    // The mirror of the search at the top: for plane index 1 the kept plane 1 is drawn after the
    // layer and so lies over it.
    if (nPlane == 1)
        for (int k = 1; k <= nColumn; ++k)
            if (m_aGrid[k].nLayerNo[1] == nNo && m_aGrid[k - 1].nState[0] == STEP_STAY && m_aGrid[k - 1].nMark == 1)
                ComposeCell(fb, k - 1, 0);
}

namespace {

// A picture item's buffer: dark grey round an inner picture that fn
// composes over transparency and that is then keyed over black.
template <class Fn>
void MakePicture(CKWFrameBuffer& fb, const CRect& rc, Fn fn)
{
    fb.DeleteFrameBuffer();
    const LONG w = rc.Width(), h = rc.Height();
    if (fb.CreateFrameBuffer(w, h, 1) != 0) return;
    fb.ClearCol(FB_PICTURE_BACK);
    // With a 100 by 60 rectangle, g_nBorderY = 4 and g_nBorderX = 2, the inner picture is 92 by 56
    // and is copied to (4, 2). If the borders leave no room, the buffer stays plain grey.
    const LONG iw = w - 2 * g_nBorderY, ih = h - 2 * g_nBorderX;
    if (iw <= 0 || ih <= 0) return;
    CKWFrameBuffer inner(iw, ih, 1);
    if (inner.GetWidth() == 0) return;
    fn(inner);
    // Keying has to follow the whole composition and precede the copy, since it works in place on
    // all iw * ih pixels.
    CKWFillter::ConvertSelfKey(inner.GetBufferDWord(), static_cast<int>(iw * ih));
    fb.FbCopy(&inner, 0, 0, iw, ih, g_nBorderY, g_nBorderX, 0);
}

} // namespace

void CLayerStepCtrl::DrawCellImage(int nColumn, int nPlane)
{
    if (!m_pView || nColumn < 0 || nColumn >= kColumns || nPlane < 0 || nPlane > 1) return;
    CView::Plane& pl = m_pView->col[nColumn].plane[nPlane];
    // Clears the old picture first, so an empty or blank cell ends up hidden with no pixels. The
    // new buffer takes its size from the item's rectangle, which PlaceItems must have set.
    Hide(pl.cell);
    pl.fbCell.DeleteFrameBuffer();
    if (!IsLayerNo(m_aGrid[nColumn].nLayerNo[nPlane])) return;
    MakePicture(pl.fbCell, pl.cell.rc, [&](CKWFrameBuffer& inner) { ComposeCell(inner, nColumn, nPlane); });
    pl.cell.bShown = TRUE;
}

void CLayerStepCtrl::DrawColumnImage(int nColumn)
{
    if (!m_pView || nColumn < 0 || nColumn >= kColumns) return;
    CView::Column& col = m_pView->col[nColumn];
    Hide(col.picture);
    MakePicture(col.fbPicture, col.picture.rc, [&](CKWFrameBuffer& inner) {
        // Plane 2 is composed before plane 1, so plane 1 ends in front. Empty and blank cells
        // contribute nothing.
        if (IsLayerNo(m_aGrid[nColumn].nLayerNo[1])) ComposeCell(inner, nColumn, 1);
        if (IsLayerNo(m_aGrid[nColumn].nLayerNo[0])) ComposeCell(inner, nColumn, 0);
    });
    col.picture.bShown = TRUE;
}

// ---- painting and hits -------------------------------------------------------

void CLayerStepCtrl::OnPaint()
{
    CPaintDC dc(this);
    CMemDC mem(dc, this);
    CDC& d = mem.GetDC();
    CRect rcClient;
    GetClientRect(&rcClient);
    d.FillSolidRect(rcClient, CR_BACK);
    // Until the layout is known only the background is painted. The width test also guards the
    // divisions by the column width below.
    if (!m_pView || !m_pView->bPlaced || m_nColumnWidth <= 0) return;
    CView& v = *m_pView;
    d.SelectFont(font());
    d.SetBkMode(TRANSPARENT);
    const int dx = -m_nScrollX;
    auto at = [&](const CRect& rc) { return CRect(rc.left + dx, rc.top, rc.right + dx, rc.bottom); };
    auto frame = [&](const CRect& rc, COLORREF cr) {
        d.FillSolidRect(rc.left, rc.top, rc.Width(), 1, cr);
        d.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, cr);
        d.FillSolidRect(rc.left, rc.top, 1, rc.Height(), cr);
        d.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), cr);
    };
    // Takes the rectangle apart from the item so that a label being stretched can be painted at
    // another length without altering the item.
    auto label = [&](const STEP_VIEW_ITEM& item, const CRect& rcItem) {
        if (!item.bShown) return;
        const CRect rc = at(rcItem);
        d.FillSolidRect(rc, item.crBack);
        frame(rc, CR_DARK);
        if (item.nImage != 0) {
            if (const CImage* pImage = v.Image(item.nImage)) {
                // The icon is fitted inside the one-pixel border drawn just before, which it would
                // otherwise cover.
                const CRect rcIn(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
                pImage->Draw(d, rcIn.left, rcIn.top, rcIn.Width(), rcIn.Height());
            }
        }
        if (!item.strText.IsEmpty()) {
            // The kit's labels keep their light text on every background.
            d.SetTextColor(RGB(255, 255, 255));
            CRect rcText = rc;
            d.DrawText(item.strText, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
    };
    auto picture = [&](const STEP_VIEW_ITEM& item, const CKWFrameBuffer& fb) {
        if (!item.bShown) return;
        const CRect rc = at(item.rc);
        d.FillSolidRect(rc, CR_BACK);
        QImage image = FrameBufferImage(fb);
        if (image.isNull()) return;
        CDC src(&image);
        // Copied without scaling: the buffer was made at the size of this rectangle. A picture
        // without an image leaves the plain background.
        d.BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &src, 0, 0);
    };
    // One spare column on either side of the visible ones. With J = 100, a scroll of 250 and a
    // client width of 400, columns 1 to 7 are painted.
    const int nFirst = std::max(0, m_nScrollX / m_nColumnWidth - 1);
    const int nLast = std::min(kColumns - 1, (m_nScrollX + rcClient.Width()) / m_nColumnWidth + 1);
    for (int c = nFirst; c <= nLast; ++c) {
        const CView::Column& col = v.col[c];
        if (col.frame.bShown) frame(at(col.frame.rc), CR_FRAME_LINE);
        picture(col.picture, col.fbPicture);
        for (const CView::Plane& pl : col.plane) {
            label(pl.name, pl.name.rc);
            picture(pl.cell, pl.fbCell);
            label(pl.in, pl.in.rc);
            label(pl.act, pl.act.rc);
        }
    }
    // Out-effect icons and the labels of long runs reach into later columns.
    for (int c = 0; c <= nLast; ++c) {
        const CView::Column& col = v.col[c];
        for (int p = 0; p < 2; ++p) {
            const CView::Plane& pl = col.plane[p];
            if (c >= nFirst) label(pl.out, pl.out.rc);
            // The stretched label is left out here and painted last. It is found by the current
            // cell, so m_nCurrentColumn has to be the first column of the run, where the label is
            // kept.
            const bool bStretched = m_bStretching != 0 && p == m_nCurrentPlane && c == m_nCurrentColumn;
            if (!bStretched && at(pl.state.rc).right >= 0) label(pl.state, pl.state.rc);
        }
        if (c < kGaps && c >= nFirst) {
            label(col.mark, col.mark.rc);
            label(col.takeIcon, col.takeIcon.rc);
        }
    }
    // The label being stretched lies over its neighbours at the dragged
    // length.
    if (m_bStretching != 0 && m_nCurrentPlane >= 0 && m_nCurrentPlane < 2 && m_nCurrentColumn >= 0 &&
        m_nCurrentColumn < kColumns) {
        const STEP_VIEW_ITEM& state = v.col[m_nCurrentColumn].plane[m_nCurrentPlane].state;
        CRect rcState = state.rc;
        // Only the copy is lengthened; the item keeps its real width until the column is drawn
        // again.
        rcState.right = rcState.left + m_nStretchLength * m_nColumnWidth;
        label(state, rcState);
    }
}

int CLayerStepCtrl::HitTest(CPoint ptScreen, int& nPlane, int& nColumn, int& nZone)
{
    nPlane = nColumn = -1;
    nZone = 0;
    if (!m_pView || !m_pView->bPlaced) return 0;
    const QPoint local = mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    // From here on x is in timeline coordinates, like the rectangles.
    const int x = local.x() + m_nScrollX, y = local.y();
    // The edge zone grows with the display scale: at 1.5, e is 3 and each edge takes four pixels,
    // offsets 0 to 3. The left edge is tested first and wins where the two meet on a narrow label.
    const int e = RoundHalfAway(2 * g_dScaleX);
    for (int p = 0; p < 2; ++p)
        for (int c = 0; c < kColumns; ++c) {
            const STEP_VIEW_ITEM& state = m_pView->col[c].plane[p].state;
            const CRect& rc = state.rc;
            if (!state.bShown || x < rc.left || x >= rc.right || y < rc.top || y >= rc.bottom) continue;
            // This is the column that owns the label, not the one under the pointer: over the
            // third cell of a run starting in column 2, the answer is 2.
            nPlane = p;
            nColumn = c;
            if (x - rc.left <= e) nZone = 1;
            else if (rc.right - 1 - x <= e) nZone = 2;
            return 1;
        }
    return 0;
}

UINT CLayerStepCtrl::ItemAt(CPoint point) const
{
    if (!m_pView || !m_pView->bPlaced) return 0;
    const int x = point.x + m_nScrollX, y = point.y;
    auto in = [&](const STEP_VIEW_ITEM& item) {
        return item.bShown && x >= item.rc.left && x < item.rc.right && y >= item.rc.top && y < item.rc.bottom;
    };
    // The out-effect icon lies over the next column: it is tried first.
    for (int c = 0; c < kColumns; ++c)
        for (int p = 0; p < 2; ++p)
            if (in(m_pView->col[c].plane[p].out)) return ID_OUT + 100 * UINT(p) + UINT(c);
    // Names, cell pictures, state labels and take icons get no answer here; state labels are found
    // by HitTest.
    for (int c = 0; c < kColumns; ++c) {
        const CView::Column& col = m_pView->col[c];
        if (in(col.picture)) return ID_PICTURE + UINT(c);
        for (int p = 0; p < 2; ++p) {
            if (in(col.plane[p].in)) return ID_IN + 100 * UINT(p) + UINT(c);
            if (in(col.plane[p].act)) return ID_ACT + 100 * UINT(p) + UINT(c);
        }
        if (c < kGaps && in(col.mark)) return ID_GAP_MARK + UINT(c);
    }
    return 0;
}

BOOL CLayerStepCtrl::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape stay inside the timeline: neither closes the dialog.
    // An open menu of the timeline takes them itself.
    if (QApplication::activePopupWidget() != nullptr) return FALSE;
    if (pMsg != nullptr && pMsg->message == WM_KEYDOWN && (pMsg->wParam == KW_VK_RETURN || pMsg->wParam == 0x1B))
        return TRUE;
    return FALSE;
}

void CLayerStepCtrl::keyPressEvent(QKeyEvent* pEvent)
{
    // Accepting the event stops Qt from passing it to the parent, where a dialog would act on
    // Enter or Escape.
    switch (pEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: pEvent->accept(); return;
    default: QWidget::keyPressEvent(pEvent);
    }
}

// ---- menus -------------------------------------------------------------------

namespace {

// The picture of an insert row: the layer at F × 2D keyed over black, or
// the blank's black.
QPixmap RowPicture(CLayerStepCtrl& ctrl, CLayer* pLayer, int w, int h)
{
    // At least one pixel each way, so the image is valid even for a zero size. The black fill is
    // the blank's picture and also what remains if the buffer cannot be created.
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_ARGB32);
    image.fill(Qt::black);
    if (pLayer != nullptr && w > 0 && h > 0) {
        CKWFrameBuffer fb(w, h, 1);
        if (fb.GetWidth() != 0) {
            ctrl.DrawLayerImage(fb, pLayer);
            CKWFillter::ConvertSelfKey(fb.GetBufferDWord(), w * h);
            // The deep copy makes the image independent of fb, whose pixels go away at the end of
            // this block.
            image = FrameBufferImage(fb).copy();
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap TakePicture(UINT nPng, int w, int h)
{
    QPixmap pixmap(std::max(1, w), std::max(1, h));
    pixmap.fill(Qt::transparent);
    CKWFrameBuffer fb;
    if (LoadPngResourceFrameBuffer(nPng, &fb) != 0 && fb.GetWidth() != 0) {
        const QImage image = FrameBufferImage(fb);
        // The picture follows the display scale and is centred in the slot: 32 by 20 in a slot of
        // 40 by 30 lands at (4, 5). A failed load leaves the pixmap transparent but not null, so
        // the row keeps its icon space.
        const int sw = RoundHalfAway(image.width() * g_dScaleX), sh = RoundHalfAway(image.height() * g_dScaleY);
        QPainter painter(&pixmap);
        painter.drawImage(QRect((w - sw) / 2, (h - sh) / 2, sw, sh), image);
    }
    return pixmap;
}

} // namespace

namespace {

struct MenuPictures {
    std::function<QPixmap(UINT)> fnPicture;
    QSize slot;
};

// The rows' picture slot: the menu measures its icons at this size.
class CSlotStyle : public QProxyStyle {
public:
    explicit CSlotStyle(QSize slot) : m_slot(slot) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* pOption, const QWidget* pWidget) const override
    {
        // The icon metric is a single number for a square, so the longer side is used: a slot of
        // 120 by 40 gives 120 and the picture is not shrunk to fit.
        if (metric == PM_SmallIconSize) return std::max(m_slot.width(), m_slot.height());
        return QProxyStyle::pixelMetric(metric, pOption, pWidget);
    }

private:
    QSize m_slot;
};

// Rebuilds a CMenu as a Qt menu, recursively, with the same order and greying. Each submenu
// receives its own font and slot style through the recursive call.
void FillPopup(QMenu& menu, CMenu& source, const MenuPictures& pics)
{
    menu.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    const std::vector<CKwMenuItem> items = source.GetItems();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const CKwMenuItem& item = items[size_t(i)];
        // Asked by position, because separators and submenus have no command id to look them up
        // by.
        const bool bGreyed = (source.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
        QString text = QString::fromStdU16String(item.strText.str());
        if (!item.subItems.empty() || source.GetSubMenu(i) != nullptr) {
            QMenu* pSub = menu.addMenu(text);
            if (CMenu* pSource = source.GetSubMenu(i)) FillPopup(*pSub, *pSource, pics);
            pSub->setEnabled(!bGreyed);
            continue;
        }
        if (item.nID == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* pAction = menu.addAction(text);
        // The command id travels in the action's data, where RunPopup reads it back after the
        // choice.
        pAction->setData(item.nID);
        pAction->setEnabled(!bGreyed);
        const QPixmap pixmap = pics.fnPicture ? pics.fnPicture(item.nID) : QPixmap();
        if (!pixmap.isNull()) pAction->setIcon(QIcon(pixmap));
    }
    auto* pStyle = new CSlotStyle(pics.slot);
    // QWidget::setStyle does not take ownership; the parent makes the style go away with its menu.
    pStyle->setParent(&menu);
    menu.setStyle(pStyle);
}

UINT RunPopup(QMenu& menu, const QPoint& at)
{
    // Blocks until the menu closes; dismissing it gives null and thus 0. Rows with id 0 became
    // separators, so 0 cannot stand for a choice.
    QAction* pChosen = menu.exec(at);
    return pChosen != nullptr ? pChosen->data().toUInt() : 0;
}

} // namespace

UINT CLayerStepCtrl::TrackCellMenu(CMenu* pPopup, CPoint ptScreen)
{
    if (pPopup == nullptr) return 0;
    QMenu menu(this);
    const int F = m_nPictureWidth, H2 = m_nPictureHeight;
    MenuPictures pics;
    pics.slot = QSize(F, H2);
    pics.fnPicture = [&](UINT nID) -> QPixmap {
        // Row 20101 is the blank and lies outside the layer rows, 20000 to 20099. Those count from
        // 0 while layer numbers count from 1, so 20000 shows layer 1.
        if (nID == 20101) return RowPicture(*this, nullptr, F, H2);
        if (nID >= 20000 && nID < 20000 + kColumns) {
            CLayer* pLayer = GetListLayer(static_cast<int>(nID - 20000) + 1);
            return pLayer != nullptr ? RowPicture(*this, pLayer, F, H2) : QPixmap();
        }
        return QPixmap();
    };
    FillPopup(menu, *pPopup, pics);
    return RunPopup(menu, QPoint(ptScreen.x, ptScreen.y));
}

UINT CLayerStepCtrl::TrackTakeMenu(CMenu* pPopup, int nGap)
{
    if (pPopup == nullptr) return 0;
    CCptDrawButton* pButton = GetTakeButton(nGap);
    QMenu menu(this);
    MenuPictures pics;
    pics.slot = QSize(m_nIconWidth, m_nIconHeight);
    pics.fnPicture = [&](UINT nID) -> QPixmap {
        // Commands 37905 to 37908 stand for take types 1 to 4, so 37906 picks entry 2 of the
        // table.
        if (nID >= 37905 && nID <= 37908) return TakePicture(kTakeImages[nID - 37904], m_nIconWidth, m_nIconHeight);
        return QPixmap();
    };
    FillPopup(menu, *pPopup, pics);
    // Opens at the button's lower left corner, or at the mouse pointer if the gap has no button.
    const QPoint at = pButton != nullptr ? pButton->mapToGlobal(QPoint(0, pButton->height())) : QCursor::pos();
    return RunPopup(menu, at);
}
